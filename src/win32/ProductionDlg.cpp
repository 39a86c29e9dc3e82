// SPDX-License-Identifier: Apache-2.0
// The Production window's controls, their layout, the presenter's view over them and the
// station's worker.
#include "win32/ProductionDlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "core/form/Messages.h"
#include "core/production/SerialPlan.h"
#include "platform/StationProcess.h"
#include "store/SociProductionStore.h"
#include "store/StoreLocation.h"
#include "win32/ResourceIds.h"
#include "win32/WinText.h"

namespace lorvane::win32 {

namespace {

// The station's events wait in the window's queue; this message has the window run them.
constexpr UINT kStationEventsMessage = WM_APP + 1;

// ShowUnits fills its cells in this same order, and the index here becomes the list's column
// index. A column added, removed or moved here needs the same change in ShowUnits.
constexpr MessageId kColumnTitles[] = {
    MessageId::ProductionTimeColumn, MessageId::ProductionSerialColumn,
    MessageId::ProductionPortColumn, MessageId::ProductionChipColumn,
    MessageId::ProductionResultColumn};

// The controls' fixed texts in the program's language.
struct LabelledItem {
    int id;
    MessageId text;
};
constexpr LabelledItem kLabels[] = {
    {IDC_PRODUCTION_JOB_LABEL, MessageId::ProductionJobLabel},
    {IDC_PRODUCTION_NEW_JOB, MessageId::ProductionNewJobTitle},
    {IDC_PRODUCTION_NAME_LABEL, MessageId::ProductionNewJobName},
    {IDC_PRODUCTION_PROFILE_LABEL, MessageId::ProductionProfileFile},
    {IDC_PRODUCTION_BROWSE, MessageId::ProductionBrowse},
    {IDC_PRODUCTION_PREFIX_LABEL, MessageId::ProductionSerialPrefix},
    {IDC_PRODUCTION_FIRST_LABEL, MessageId::ProductionSerialFirst},
    {IDC_PRODUCTION_WIDTH_LABEL, MessageId::ProductionSerialWidth},
    {IDC_PRODUCTION_LAST_LABEL, MessageId::ProductionSerialLast},
    {IDC_PRODUCTION_CREATE, MessageId::ProductionCreateJob},
    {IDC_PRODUCTION_STATION_LABEL, MessageId::ProductionStationLabel},
    {IDC_PRODUCTION_OPERATOR_LABEL, MessageId::ProductionOperator},
    {IDC_PRODUCTION_INCLUDE_PRESENT, MessageId::ProductionIncludePresent},
    {IDC_PRODUCTION_VERIFY_ONLY, MessageId::ProductionVerifyOnly},
    {IDC_PRODUCTION_SOUND, MessageId::ProductionSound},
    {IDC_PRODUCTION_START, MessageId::ProductionStart},
    {IDC_PRODUCTION_STOP, MessageId::ProductionStop},
    {IDC_PRODUCTION_EXPORT, MessageId::ProductionExport},
};

// The controls of the job's creation, hidden in the operator's view.
constexpr int kNewJobItems[] = {
    IDC_PRODUCTION_NEW_JOB,       IDC_PRODUCTION_NAME_LABEL,  IDC_PRODUCTION_NAME,
    IDC_PRODUCTION_PROFILE_LABEL, IDC_PRODUCTION_PROFILE,     IDC_PRODUCTION_BROWSE,
    IDC_PRODUCTION_PREFIX_LABEL,  IDC_PRODUCTION_PREFIX,      IDC_PRODUCTION_FIRST_LABEL,
    IDC_PRODUCTION_FIRST,         IDC_PRODUCTION_WIDTH_LABEL, IDC_PRODUCTION_WIDTH,
    IDC_PRODUCTION_WIDTH_SPIN,    IDC_PRODUCTION_LAST_LABEL,  IDC_PRODUCTION_LAST,
    IDC_PRODUCTION_CREATE,
};

// The member's name matters: IdOf recognises this kind of row by its having `field`, as it
// recognises CheckItem by `check`, and treats any other row as having `control`.
struct FieldItem {
    ProductionField field;
    int id;
};
constexpr FieldItem kFields[] = {
    {ProductionField::NewJobName, IDC_PRODUCTION_NAME},
    {ProductionField::ProfileFile, IDC_PRODUCTION_PROFILE},
    {ProductionField::SerialPrefix, IDC_PRODUCTION_PREFIX},
    {ProductionField::SerialFirst, IDC_PRODUCTION_FIRST},
    {ProductionField::SerialWidth, IDC_PRODUCTION_WIDTH},
    {ProductionField::SerialLast, IDC_PRODUCTION_LAST},
    {ProductionField::StationName, IDC_PRODUCTION_STATION},
    {ProductionField::OperatorName, IDC_PRODUCTION_OPERATOR},
};

struct CheckItem {
    ProductionCheck check;
    int id;
};
constexpr CheckItem kChecks[] = {
    {ProductionCheck::IncludePresent, IDC_PRODUCTION_INCLUDE_PRESENT},
    {ProductionCheck::VerifyOnly, IDC_PRODUCTION_VERIFY_ONLY},
    {ProductionCheck::Sound, IDC_PRODUCTION_SOUND},
};

struct ControlItem {
    ProductionControl control;
    int id;
};
constexpr ControlItem kControls[] = {
    {ProductionControl::Jobs, IDC_PRODUCTION_JOBS},
    {ProductionControl::NewJobName, IDC_PRODUCTION_NAME},
    {ProductionControl::ProfileFile, IDC_PRODUCTION_PROFILE},
    {ProductionControl::BrowseProfile, IDC_PRODUCTION_BROWSE},
    {ProductionControl::SerialPrefix, IDC_PRODUCTION_PREFIX},
    {ProductionControl::SerialFirst, IDC_PRODUCTION_FIRST},
    {ProductionControl::SerialWidth, IDC_PRODUCTION_WIDTH},
    {ProductionControl::SerialLast, IDC_PRODUCTION_LAST},
    {ProductionControl::CreateJob, IDC_PRODUCTION_CREATE},
    {ProductionControl::StationName, IDC_PRODUCTION_STATION},
    {ProductionControl::OperatorName, IDC_PRODUCTION_OPERATOR},
    {ProductionControl::IncludePresent, IDC_PRODUCTION_INCLUDE_PRESENT},
    {ProductionControl::VerifyOnly, IDC_PRODUCTION_VERIFY_ONLY},
    {ProductionControl::Start, IDC_PRODUCTION_START},
    {ProductionControl::Stop, IDC_PRODUCTION_STOP},
    {ProductionControl::Export, IDC_PRODUCTION_EXPORT},
};

// Looks a presenter's key up in one of the three tables and gives the dialog item's id. The
// `requires` tests run at compile time and pick the member to compare, so one function serves the
// three row types: IdOf(kFields, ProductionField::SerialWidth) compares `field` and returns
// IDC_PRODUCTION_WIDTH. The search is linear.
template <typename Table, typename Key>
int IdOf(const Table& table, Key key) {
    for (const auto& entry : table) {
        if constexpr (requires { entry.field; }) {
            if (entry.field == key)
                return entry.id;
        } else if constexpr (requires { entry.check; }) {
            if (entry.check == key)
                return entry.id;
        } else {
            if (entry.control == key)
                return entry.id;
        }
    }
    // A key without a row ends here. The compiler does not check that a table covers its
    // enumeration, so a new enumerator needs its row as well.
    return 0;
}

// The result panel's and the tiles' colours (background; the text is white) by state.
struct PanelColour {
    PanelState state;
    COLORREF background;
};
// Idle and Waiting share one grey. The first row is also what BackgroundOf falls back on, so it
// should stay a neutral colour.
constexpr PanelColour kPanelColours[] = {
    {PanelState::Idle, RGB(0x9e, 0x9e, 0x9e)},
    {PanelState::Waiting, RGB(0x9e, 0x9e, 0x9e)},
    {PanelState::Programming, RGB(0x15, 0x65, 0xc0)},
    {PanelState::Pass, RGB(0x1e, 0x9e, 0x4a)},
    {PanelState::Fail, RGB(0xc6, 0x28, 0x28)},
    {PanelState::StoreUnreachable, RGB(0xef, 0x6c, 0x00)},
};
constexpr COLORREF kPanelText = RGB(0xff, 0xff, 0xff);

// Gives the colour for both the text's background and the rest of the control in PanelBrush. A
// state without a row gets the first row's grey rather than an undefined colour.
COLORREF BackgroundOf(PanelState state) {
    for (const PanelColour& entry : kPanelColours) {
        if (entry.state == state)
            return entry.background;
    }
    return kPanelColours[0].background;
}

// Letters large enough to read from two metres.
constexpr int kResultPoints = 40;
constexpr int kDetailPoints = 16;
constexpr int kTilePoints = 10;
constexpr int kCountsPoints = 13;
constexpr int kTileColumns = 4;
constexpr int kDefaultSerialWidth = 4;

// The layout, in dialog units.
constexpr int kMargin = 7;
// Height of a row that holds a button, 14 units; edits are 12 high and labels 8. LayOut therefore
// sets labels 2 or 3 units lower than the control beside them, so that their texts line up.
constexpr int kLine = 14;
constexpr int kEditHeight = 12;
constexpr int kLabelHeight = 8;
constexpr int kResultHeight = 60;
constexpr int kDetailHeight = 36;
// Room for the port, the state and a reason wrapped once.
constexpr int kTileHeight = 40;
constexpr int kButtonWidth = 58;

// Makes a bold font of `points` at the window's DPI. A point is 1/72 inch, so 40 points at 96 DPI
// give MulDiv(40, 96, 72) = 53 pixels, and at 144 DPI 80. The minus sign asks for the height of
// the characters rather than of the whole cell with its internal leading. The caller owns the font
// and must delete it.
HFONT BoldFont(HWND window, int points) {
    const int height = -MulDiv(points, static_cast<int>(GetDpiForWindow(window)), 72);
    return CreateFontW(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, L"MS Shell Dlg 2");
}

// A stored time (UTC, ISO 8601 with milliseconds) in local time, HH:MM:SS; the stored text when it
// does not read as one.
std::wstring LocalClockTime(const std::string& at) {
    SYSTEMTIME utc{};
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // All six numbers must be read, or the stored text is shown as it is. Reading stops after the
    // seconds, so the milliseconds are dropped: "2024-05-01T07:08:09.123Z" shows as 09:08:09 in a
    // zone two hours ahead of UTC.
    if (std::sscanf(at.c_str(), "%4u-%2u-%2uT%2u:%2u:%2u", &year, &month, &day, &hour, &minute,
                    &second) != 6)
        return WideFromUtf8(at);
    utc.wYear = static_cast<WORD>(year);
    utc.wMonth = static_cast<WORD>(month);
    utc.wDay = static_cast<WORD>(day);
    utc.wHour = static_cast<WORD>(hour);
    utc.wMinute = static_cast<WORD>(minute);
    utc.wSecond = static_cast<WORD>(second);
    SYSTEMTIME local{};
    // The null zone means the system's current one. The conversion fails for numbers that form no
    // date, such as month 13; the clock time is then shown as it was stored, in UTC.
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        local = utc;
    wchar_t text[16];
    swprintf(text, std::size(text), L"%02u:%02u:%02u", local.wHour, local.wMinute, local.wSecond);
    return text;
}

}  // namespace

// Stores what it is given and nothing more. The window, the store's connection and the presenter
// come into being at the first Show, through OnInitDialog.
CProductionDlg::CProductionDlg(const StationPlatform& platform, std::string store,
                               std::function<void(bool)> stationRunning)
    : m_platform(platform),
      m_storeGiven(std::move(store)),
      m_stationRunning(std::move(stationRunning)) {}

// The order matters. The worker goes first, because its callbacks use this object and the
// presenter; then the presenter, which was given this object as its view and a plain pointer to
// m_store; then the window; and the fonts last.
CProductionDlg::~CProductionDlg() {
    // The worker's destructor lets the units in hand end, then ends its thread.
    m_worker.reset();
    m_presenter.reset();
    // DestroyWindow sends WM_DESTROY before it returns, which sets m_hWnd to null. If the owner's
    // end has already destroyed the window, m_hWnd is null and nothing is left to do.
    if (m_hWnd)
        DestroyWindow(m_hWnd);
    // The controls use these fonts without owning them, so they are deleted after the window is
    // gone. A font is null when the window was never opened.
    for (const HFONT font : {m_resultFont, m_detailFont, m_tileFont, m_countsFont}) {
        if (font)
            DeleteObject(font);
    }
}

// Creates the modeless window the first time and afterwards brings the same one back, with its
// fields as they were left, since closing merely hides it.
void CProductionDlg::Show(HWND owner) {
    if (!m_hWnd) {
        const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE));
        m_keys = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_PRODUCTION_KEYS));
        // CreateDialogParamW sends WM_INITDIALOG before it returns, and DialogProc sets m_hWnd
        // there. That is why the result is not used and m_hWnd is tested instead: null means that
        // the window could not be created.
        CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_PRODUCTION), owner, DialogProc,
                           reinterpret_cast<LPARAM>(this));
        if (!m_hWnd)
            return;
    }
    // While a station runs, showing the window again neither has the presenter refresh nor moves
    // the focus; the window just comes to the front.
    if (!m_worker) {
        // Another station or lorvane-cli may have added jobs or units.
        m_presenter->OnShown();
        // Without a job the first thing to do is to name one; with one, to start.
        const bool noJob = SendMessageW(Item(IDC_PRODUCTION_JOBS), CB_GETCOUNT, 0, 0) <= 0;
        // WM_NEXTDLGCTL with TRUE takes a window handle instead of a direction. Unlike a plain
        // SetFocus it also keeps the dialog's default button in step with the focus.
        SendMessageW(
            m_hWnd, WM_NEXTDLGCTL,
            reinterpret_cast<WPARAM>(Item(noJob ? IDC_PRODUCTION_NAME : IDC_PRODUCTION_START)),
            TRUE);
    }
    ShowWindow(m_hWnd, SW_SHOW);
    SetForegroundWindow(m_hWnd);
}

// The presenter exists once Show has created the window, so Show must come first; before that the
// call has no effect.
void CProductionDlg::UseAtStart(const ProductionStartup& startup) {
    if (m_presenter)
        m_presenter->UseAtStart(startup);
}

// For the message loop: true means that the message was an accelerator and has been handled, so it
// must not be dispatched as well. Messages for windows other than this one and its children are
// left alone, so its keys do not act while the focus is elsewhere.
bool CProductionDlg::TranslateKeys(MSG& message) {
    if (!m_hWnd || !m_keys || (message.hwnd != m_hWnd && !IsChild(m_hWnd, message.hwnd)))
        return false;
    return TranslateAcceleratorW(m_hWnd, m_keys, &message) != 0;
}

INT_PTR CALLBACK CProductionDlg::DialogProc(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    // The object's pointer arrives as lParam with this message. It is stored for later messages,
    // and m_hWnd is set before OnInitDialog because the whole set-up works through it.
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CProductionDlg*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        self->m_hWnd = dialog;
        self->OnInitDialog();
        // FALSE tells the dialog manager not to set the focus itself; Show chooses the control.
        return FALSE;
    }
    // Windows sends some messages, WM_SETFONT for one, before WM_INITDIALOG. The stored pointer is
    // still null then, and they get the default handling.
    auto* self = reinterpret_cast<CProductionDlg*>(GetWindowLongPtrW(dialog, DWLP_USER));
    return self ? self->OnMessage(message, wParam, lParam) : FALSE;
}

INT_PTR CProductionDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            LayOut();
            return TRUE;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        // This message is one of the few whose result a dialog procedure returns directly instead
        // of through DWLP_MSGRESULT. A null brush counts as FALSE, so labels and other ordinary
        // statics keep their default colours.
        case WM_CTLCOLORSTATIC:
            return reinterpret_cast<INT_PTR>(
                PanelBrush(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)));
        case kStationEventsMessage:
            TakeStationEvents();
            return TRUE;
        case WM_CLOSE:
            OnClose();
            return TRUE;
        // A null m_hWnd is how Show, TranslateKeys, LayOut and the destructor tell that there is
        // no window.
        case WM_DESTROY:
            // Also when the owner goes first, which destroys the windows it owns.
            m_hWnd = nullptr;
            return FALSE;
        default:
            return FALSE;
    }
}

// Prepares the controls first, then opens the store, and creates the presenter after both, since
// it is given this window as its view and may fill the controls at once.
void CProductionDlg::OnInitDialog() {
    SetWindowTextW(m_hWnd,
                   WideFromUtf8(platform::WindowCaption(
                                    std::string(MessageTemplate(MessageId::ProductionCaption)),
                                    m_platform.backend))
                       .c_str());
    if (const auto icon = static_cast<HICON>(
            LoadImageW(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(m_hWnd, GWLP_HINSTANCE)),
                       MAKEINTRESOURCEW(IDI_PRODUCTION), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)))
        SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    for (const LabelledItem& label : kLabels)
        SetDlgItemTextW(m_hWnd, label.id, WideMessage(label.text).c_str());
    // TRUE keeps the hint visible while the empty field has the focus. The temporary string lives
    // until SendMessageW has returned, which is long enough.
    SendMessageW(
        Item(IDC_PRODUCTION_LAST), EM_SETCUEBANNER, TRUE,
        reinterpret_cast<LPARAM>(WideMessage(MessageId::ProductionSerialLastHint).c_str()));
    SendMessageW(Item(IDC_PRODUCTION_STATION), EM_SETCUEBANNER, TRUE,
                 reinterpret_cast<LPARAM>(WideMessage(MessageId::ProductionStationHint).c_str()));
    // Setting an edit's text sends EN_CHANGE to OnCommand while m_presenter is still null.
    // OnCommand ignores notifications of the edits; a handler added for them would have to allow
    // for that.
    SetDlgItemTextW(m_hWnd, IDC_PRODUCTION_FIRST, L"0");
    // The range limits the arrows. It does not stop the user from typing another number into the
    // edit.
    SendMessageW(Item(IDC_PRODUCTION_WIDTH_SPIN), UDM_SETRANGE32, 1, kMaxSerialWidth);
    SendMessageW(Item(IDC_PRODUCTION_WIDTH_SPIN), UDM_SETPOS32, 0, kDefaultSerialWidth);
    CheckDlgButton(m_hWnd, IDC_PRODUCTION_SOUND, BST_CHECKED);

    // The fonts are made for the DPI the window has now. The tile font goes to no control here,
    // because ShowTiles creates the tiles later and sets it on them.
    m_resultFont = BoldFont(m_hWnd, kResultPoints);
    m_detailFont = BoldFont(m_hWnd, kDetailPoints);
    m_tileFont = BoldFont(m_hWnd, kTilePoints);
    m_countsFont = BoldFont(m_hWnd, kCountsPoints);
    SendMessageW(Item(IDC_PRODUCTION_RESULT), WM_SETFONT, reinterpret_cast<WPARAM>(m_resultFont),
                 0);
    SendMessageW(Item(IDC_PRODUCTION_DETAIL), WM_SETFONT, reinterpret_cast<WPARAM>(m_detailFont),
                 0);
    SendMessageW(Item(IDC_PRODUCTION_COUNTS), WM_SETFONT, reinterpret_cast<WPARAM>(m_countsFont),
                 0);
    SendMessageW(Item(IDC_PRODUCTION_NEXT_SERIAL), WM_SETFONT,
                 reinterpret_cast<WPARAM>(m_countsFont), 0);

    const HWND units = Item(IDC_PRODUCTION_UNITS);
    // Double buffering keeps the list from flickering when ShowUnits empties and refills it.
    ListView_SetExtendedListViewStyle(units, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    for (std::size_t column = 0; column < std::size(kColumnTitles); ++column) {
        std::wstring title = WideMessage(kColumnTitles[column]);
        LVCOLUMNW entry{};
        entry.mask = LVCF_TEXT | LVCF_SUBITEM;
        entry.pszText = title.data();
        entry.iSubItem = static_cast<int>(column);
        ListView_InsertColumn(units, static_cast<int>(column), &entry);
        ListView_SetColumnWidth(units, static_cast<int>(column), LVSCW_AUTOSIZE_USEHEADER);
    }
    m_files = std::make_unique<Win32FileChooser>(m_hWnd);

    // The window's own connection to the store, made when missing, as lorvane-cli's job create
    // makes it.
    std::string problem;
    m_storeAddress = store::ResolveStoreAddress(m_storeGiven, true, problem);
    // A store that cannot be found or opened does not keep the window from opening: m_store stays
    // null, and the presenter gets the null pointer together with the text in `problem`.
    if (m_storeAddress) {
        StoreStatus opened;
        m_store = store::SociProductionStore::Open(*m_storeAddress,
                                                   store::StoreOpening::CreateWhenMissing, opened);
        if (!m_store)
            problem = opened.message;
    }
    // The presenter gets m_store as a plain pointer. This object keeps the ownership, so the store
    // must not be replaced while the presenter lives.
    m_presenter = std::make_unique<ProductionPresenter>(
        ProductionPresenterServices{*this, m_platform.backend.Host().Files(), m_clock,
                                    platform::HostName()},
        m_store.get(), problem);
    // DialogProc drops a WM_SIZE that comes before it has stored the object, so the first layout
    // is made here.
    LayOut();
}

void CProductionDlg::OnCommand(int id, int notification) {
    // An accelerator's command comes with 1 as its notification: F5 and F6 act only when their
    // buttons could be clicked.
    const bool clicked =
        notification == BN_CLICKED || (notification == 1 && IsWindowEnabled(Item(id)));
    switch (id) {
        case IDC_PRODUCTION_JOBS:
            // The row's index is used as the job's index in the list last given to ShowJobs.
            // CB_GETCURSEL returns -1 when nothing is selected, and that must not reach the cast
            // to an unsigned size.
            if (notification == CBN_SELCHANGE) {
                const auto index = SendMessageW(Item(id), CB_GETCURSEL, 0, 0);
                if (index >= 0)
                    m_presenter->OnJobSelected(static_cast<std::size_t>(index));
            }
            return;
        case IDC_PRODUCTION_BROWSE:
            if (clicked)
                OnBrowseProfile();
            return;
        case IDC_PRODUCTION_CREATE:
            if (clicked)
                m_presenter->OnCreateJob();
            return;
        case IDC_PRODUCTION_START:
            if (clicked)
                OnStart();
            return;
        case IDC_PRODUCTION_STOP:
            if (clicked)
                OnStop();
            return;
        case IDC_PRODUCTION_EXPORT:
            if (clicked)
                OnExport();
            return;
        case IDCANCEL:
            // Esc does nothing: a key pressed by mistake at the line neither stops the station nor
            // hides the window; its close box does.
            return;
        default:
            return;
    }
}

// The presenter decides whether a station may start: it returns the order, or nothing, and then no
// worker is made. m_worker set means that a station runs, which Show, OnStop and OnClose rely on
// until OnStopped clears it.
void CProductionDlg::OnStart() {
    std::optional<StationOrder> order = m_presenter->OnStart();
    if (!order)
        return;
    // The request carries the store's address, not the window's own m_store. Dereferencing the
    // address relies on the presenter giving no order when no address was found.
    StationRequest request{*m_storeAddress, std::move(*order), platform::HostName(),
                           platform::CurrentProcessId()};
    // Events take two steps. The station calls the last lambda here, which queues the event and
    // posts a message; TakeStationEvents then runs the event on the window's thread. So the
    // presenter and the controls are not touched from the station's thread.
    m_worker = std::make_unique<StationWorker>(
        m_platform, std::move(request),
        PresenterEvents(*m_presenter, {}, [this](const std::string& reason) { OnStopped(reason); }),
        // The window as it is now: the station's thread never reads m_hWnd, and a message to a
        // window that is gone is dropped.
        [this, window = m_hWnd](std::function<void()> event) {
            {
                // The inner block frees the lock before the message is posted, so the window's
                // thread does not wake just to wait for it.
                const std::lock_guard hold(m_eventsLock);
                m_events.push_back(std::move(event));
            }
            PostMessageW(window, kStationEventsMessage, 0, 0);
        });
    // The owner is told before the worker starts, so it already holds back its own chip commands
    // when the station begins to use the chips.
    m_stationRunning(true);
    m_worker->Start();
}

// Merely asks the station to stop, and only if the presenter agrees. The worker stays until its
// last event leads to OnStopped, so the units in hand can still report.
void CProductionDlg::OnStop() {
    if (m_worker && m_presenter->OnStop())
        m_worker->RequestStop();
}

// Runs as one of the station's events, on the window's thread. The worker's thread is waited for
// and the worker removed before the presenter and the owner hear of it, so that they find m_worker
// null and may start or use the chips again.
void CProductionDlg::OnStopped(const std::string& reason) {
    m_worker->Wait();
    m_worker.reset();
    m_presenter->OnStopped(reason);
    m_stationRunning(false);
    if (m_closeWhenStopped) {
        // Cleared so that the next station's stop by the Stop button leaves the window open.
        m_closeWhenStopped = false;
        ShowWindow(m_hWnd, SW_HIDE);
    }
}

// Runs the waiting events in the order they were queued. Every event posts its own message, but
// one message takes all that wait: if three are queued when the first message arrives, it runs the
// three and the other two messages find an empty queue.
void CProductionDlg::TakeStationEvents() {
    std::deque<std::function<void()>> events;
    {
        const std::lock_guard hold(m_eventsLock);
        // The swap lets the events run without the lock. This is needed, not just quicker:
        // OnStopped waits for the station's thread, which could itself be waiting for the lock to
        // queue an event, and the two would then block each other.
        events.swap(m_events);
    }
    for (const std::function<void()>& event : events)
        event();
}

void CProductionDlg::OnBrowseProfile() {
    // A cancelled file dialog gives no path, and the field keeps its text.
    if (const std::optional<std::filesystem::path> file = m_files->ChooseOpenFile("cfg"))
        SetFieldText(ProductionField::ProfileFile, Utf8FromWide(file->wstring()));
}

void CProductionDlg::OnExport() {
    if (const std::optional<std::filesystem::path> file = m_files->ChooseSaveFile("", "csv"))
        m_presenter->OnExport(Utf8FromWide(file->wstring()));
}

void CProductionDlg::OnClose() {
    // Without a station the window is hidden, not destroyed, so the presenter, the store's
    // connection and the typed fields are there for the next Show.
    if (!m_worker) {
        ShowWindow(m_hWnd, SW_HIDE);
        return;
    }
    // The units in hand end first; OnStopped hides the window.
    m_closeWhenStopped = true;
    OnStop();
}

// Chooses a static control's colours by the state last shown: the headline and the detail share
// m_panelState, a tile has its own, and any other control gets null.
HBRUSH CProductionDlg::PanelBrush(HWND control, HDC context) {
    const int id = GetDlgCtrlID(control);
    PanelState state;
    if (id == IDC_PRODUCTION_RESULT || id == IDC_PRODUCTION_DETAIL) {
        state = m_panelState;
    } else {
        const auto tile = std::ranges::find(m_tiles, control);
        if (tile == m_tiles.end())
            return nullptr;
        // m_tiles and m_tileStates run in parallel: the tile's position is the index of its state.
        // ShowTiles keeps them equal in length.
        state = m_tileStates[static_cast<std::size_t>(tile - m_tiles.begin())];
    }
    // The background colour fills behind the letters and the brush fills the rest of the control,
    // so both must be the same. DC_BRUSH is a stock object that takes its colour from the device
    // context, so there is no brush to create or delete.
    SetTextColor(context, kPanelText);
    SetBkColor(context, BackgroundOf(state));
    SetDCBrushColor(context, BackgroundOf(state));
    return static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
}

// Places the controls from top to bottom, with `top` as the upper edge of the next row. Positions
// are reckoned in dialog units and turned into pixels at the end, so the layout follows the
// dialog's font.
void CProductionDlg::LayOut() {
    if (!m_hWnd)
        return;
    RECT client;
    GetClientRect(m_hWnd, &client);
    // Mapping a rectangle of 4 by 8 units gives the dialog's base units in pixels. If they are 6
    // and 13, x(7) is MulDiv(7, 6, 4) = 11 pixels and y(14) is MulDiv(14, 13, 8) = 23.
    RECT unit{4, 8, 0, 0};
    MapDialogRect(m_hWnd, &unit);
    // Dialog units to pixels across and down.
    const auto x = [&unit](int units) { return MulDiv(units, unit.left, 4); };
    const auto y = [&unit](int units) { return MulDiv(units, unit.top, 8); };
    // The way back from pixels to units: with a base unit of 6, a client area 800 pixels wide is
    // 533 units, which leaves 519 for `inner` between the margins.
    const int width = MulDiv(client.right, 4, unit.left);
    const int height = MulDiv(client.bottom, 8, unit.top);
    // Sizes are held to at least one unit, because the widths and heights that depend on the
    // window's size become negative when it is very small.
    const auto place = [&](int id, int left, int top, int across, int down) {
        SetWindowPos(Item(id), nullptr, x(left), y(top), x(std::max(across, 1)),
                     y(std::max(down, 1)), SWP_NOZORDER | SWP_NOACTIVATE);
    };
    const int inner = width - 2 * kMargin;
    int top = kMargin;
    place(IDC_PRODUCTION_JOB_LABEL, kMargin, top + 3, 30, kLabelHeight);
    // A combo box's height includes its dropped-down list, hence 100 units for a control that
    // shows one line.
    place(IDC_PRODUCTION_JOBS, kMargin + 32, top, 150, 100);
    place(IDC_PRODUCTION_STORE, kMargin + 188, top + 3, inner - 188, kLabelHeight);
    top += kLine + 4;
    // In the operator's view this block takes no room, and everything below it moves up by its 66
    // units.
    if (!m_operatorView) {
        const int left = kMargin + 6;
        const int right = kMargin + inner - 6;
        // The frame's 62 units hold 12 above the first row, two rows 16 apart and the 14-unit
        // button, which ends at 58 and leaves 4 below it. Another row needs a taller frame and the
        // same change in the step at the block's end.
        place(IDC_PRODUCTION_NEW_JOB, kMargin, top, inner, 62);
        int row = top + 12;
        place(IDC_PRODUCTION_NAME_LABEL, left, row + 2, 45, kLabelHeight);
        place(IDC_PRODUCTION_NAME, left + 46, row, 100, kEditHeight);
        place(IDC_PRODUCTION_PROFILE_LABEL, left + 152, row + 2, 50, kLabelHeight);
        // This edit takes the width that is left. It ends 56 units before `right`, 4 units short
        // of the 52-unit Browse button.
        place(IDC_PRODUCTION_PROFILE, left + 203, row, right - 56 - (left + 203), kEditHeight);
        place(IDC_PRODUCTION_BROWSE, right - 52, row - 1, 52, kLine);
        row += 16;
        place(IDC_PRODUCTION_PREFIX_LABEL, left, row + 2, 45, kLabelHeight);
        place(IDC_PRODUCTION_PREFIX, left + 46, row, 60, kEditHeight);
        place(IDC_PRODUCTION_FIRST_LABEL, left + 112, row + 2, 30, kLabelHeight);
        place(IDC_PRODUCTION_FIRST, left + 143, row, 50, kEditHeight);
        place(IDC_PRODUCTION_WIDTH_LABEL, left + 199, row + 2, 25, kLabelHeight);
        place(IDC_PRODUCTION_WIDTH, left + 225, row, 30, kEditHeight);
        // The arrows sit on the edit's right again.
        SendMessageW(Item(IDC_PRODUCTION_WIDTH_SPIN), UDM_SETBUDDY,
                     reinterpret_cast<WPARAM>(Item(IDC_PRODUCTION_WIDTH)), 0);
        place(IDC_PRODUCTION_LAST_LABEL, left + 261, row + 2, 25, kLabelHeight);
        place(IDC_PRODUCTION_LAST, left + 287, row, right - (left + 287), kEditHeight);
        row += 16;
        place(IDC_PRODUCTION_CREATE, left, row, 60, kLine);
        top += 62 + 4;
    }
    place(IDC_PRODUCTION_STATION_LABEL, kMargin, top + 2, 30, kLabelHeight);
    place(IDC_PRODUCTION_STATION, kMargin + 32, top, 110, kEditHeight);
    place(IDC_PRODUCTION_OPERATOR_LABEL, kMargin + 150, top + 2, 35, kLabelHeight);
    place(IDC_PRODUCTION_OPERATOR, kMargin + 186, top, 100, kEditHeight);
    top += 16;
    place(IDC_PRODUCTION_INCLUDE_PRESENT, kMargin, top + 2, 110, 10);
    place(IDC_PRODUCTION_VERIFY_ONLY, kMargin + 114, top + 2, 95, 10);
    place(IDC_PRODUCTION_SOUND, kMargin + 212, top + 2, 50, 10);
    place(IDC_PRODUCTION_START, kMargin + inner - 2 * kButtonWidth - 4, top, kButtonWidth, kLine);
    place(IDC_PRODUCTION_STOP, kMargin + inner - kButtonWidth, top, kButtonWidth, kLine);
    top += kLine + 4;
    place(IDC_PRODUCTION_RESULT, kMargin, top, inner, kResultHeight);
    top += kResultHeight;
    place(IDC_PRODUCTION_DETAIL, kMargin, top, inner, kDetailHeight);
    top += kDetailHeight + 4;
    if (!m_tiles.empty()) {
        // Three gaps of 4 units lie between four tiles: an inner width of 519 gives (519 - 12) / 4
        // = 126 units a tile. The tile with index 5 falls in column 1 of row 1.
        const int across = (inner - (kTileColumns - 1) * 4) / kTileColumns;
        for (std::size_t i = 0; i < m_tiles.size(); ++i) {
            const int column = static_cast<int>(i) % kTileColumns;
            const int row = static_cast<int>(i) / kTileColumns;
            SetWindowPos(m_tiles[i], nullptr, x(kMargin + column * (across + 4)),
                         y(top + row * (kTileHeight + 4)), x(across), y(kTileHeight),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // Rounds up to whole rows: 5 tiles give (5 + 3) / 4 = 2 rows, and 8 tiles give 2 as well.
        const int rows = (static_cast<int>(m_tiles.size()) + kTileColumns - 1) / kTileColumns;
        top += rows * (kTileHeight + 4);
    }
    place(IDC_PRODUCTION_COUNTS, kMargin, top, inner, kEditHeight);
    top += kLine;
    place(IDC_PRODUCTION_NEXT_SERIAL, kMargin, top, inner, kEditHeight);
    top += kLine + 2;
    // The last row hangs from the window's lower edge, and the units' list gets the height between
    // the next serial and that row, so it is the list that grows with the window.
    const int bottom = height - kMargin - kLine;
    place(IDC_PRODUCTION_EXPORT, kMargin + inner - 90, bottom, 90, kLine);
    place(IDC_PRODUCTION_STATUS, kMargin, bottom + 3, inner - 96, kLabelHeight);
    place(IDC_PRODUCTION_UNITS, kMargin, top, inner, bottom - 4 - top);
    // Redraws everything with its background, so nothing remains where controls stood before.
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

std::string CProductionDlg::FieldText(ProductionField field) const {
    return Utf8FromWide(WindowText(Item(IdOf(kFields, field))));
}

void CProductionDlg::SetFieldText(ProductionField field, const std::string& text) {
    SetWindowTextW(Item(IdOf(kFields, field)), WideFromUtf8(text).c_str());
}

bool CProductionDlg::Checked(ProductionCheck check) const {
    return IsDlgButtonChecked(m_hWnd, IdOf(kChecks, check)) == BST_CHECKED;
}

void CProductionDlg::SetEnabled(ProductionControl control, bool enabled) {
    const int id = IdOf(kControls, control);
    EnableWindow(Item(id), enabled);
    // The arrows are a control of their own without a row in kControls. Left enabled, they could
    // still change the number in the disabled edit.
    if (id == IDC_PRODUCTION_WIDTH)
        EnableWindow(Item(IDC_PRODUCTION_WIDTH_SPIN), enabled);
}

// Replaces the whole list. The jobs' order must stay the box's order, because `selected` and the
// index OnCommand reads both count in it. Without a selection -1 is sent, which leaves the box
// with none.
void CProductionDlg::ShowJobs(const std::vector<JobChoice>& jobs,
                              std::optional<std::size_t> selected) {
    const HWND list = Item(IDC_PRODUCTION_JOBS);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (const JobChoice& job : jobs)
        SendMessageW(list, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(WideFromUtf8(job.shown).c_str()));
    // CB_SETCURSEL sends no CBN_SELCHANGE: the selection is not taken for the technician's.
    SendMessageW(list, CB_SETCURSEL, selected ? static_cast<WPARAM>(*selected) : -1, 0);
}

void CProductionDlg::ShowStore(const std::string& text) {
    SetDlgItemTextW(m_hWnd, IDC_PRODUCTION_STORE, WideFromUtf8(text).c_str());
}

void CProductionDlg::ShowPanel(const ResultPanel& panel) {
    // The state is stored before the texts change, because a static control may repaint at once on
    // a new text and then asks PanelBrush for its colour.
    m_panelState = panel.state;
    SetDlgItemTextW(m_hWnd, IDC_PRODUCTION_RESULT, WideFromUtf8(panel.headline).c_str());
    // The static control breaks lines at CR LF.
    std::wstring detail;
    // Turns "a\nb" into "a\r\nb". It expects bare line feeds: a text that already has CR LF would
    // get a second CR.
    for (const wchar_t unit : WideFromUtf8(panel.detail))
        detail += unit == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, unit);
    SetDlgItemTextW(m_hWnd, IDC_PRODUCTION_DETAIL, detail.c_str());
    // Needed even when the text is the same as before, since the state, and with it the colour,
    // may have changed.
    InvalidateRect(Item(IDC_PRODUCTION_RESULT), nullptr, TRUE);
    InvalidateRect(Item(IDC_PRODUCTION_DETAIL), nullptr, TRUE);
}

// Keeps the tile windows that exist and creates or destroys just the difference, then gives them
// all their new state and text.
void CProductionDlg::ShowTiles(const std::vector<SocketTile>& tiles) {
    // Compared before the loops below make the two sizes equal.
    const bool relayout = tiles.size() != m_tiles.size();
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(m_hWnd, GWLP_HINSTANCE));
    // Tiles are removed from the end, so the remaining ones keep their index and their id of
    // IDC_PRODUCTION_TILE_FIRST plus index.
    while (m_tiles.size() > tiles.size()) {
        DestroyWindow(m_tiles.back());
        m_tiles.pop_back();
    }
    while (m_tiles.size() < tiles.size()) {
        const int id = IDC_PRODUCTION_TILE_FIRST + static_cast<int>(m_tiles.size());
        // A new tile has no size until LayOut places it, which the changed count brings about
        // below.
        const HWND tile = CreateWindowExW(
            0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 0, 0, 0, m_hWnd,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        SendMessageW(tile, WM_SETFONT, reinterpret_cast<WPARAM>(m_tileFont), 0);
        m_tiles.push_back(tile);
    }
    m_tileStates.clear();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const SocketTile& tile = tiles[i];
        std::wstring shown;
        for (const wchar_t unit : WideFromUtf8(TileText(tile)))
            shown += unit == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, unit);
        // Stored before the tile's text is set, for the same reason as in ShowPanel: the tile may
        // ask for its colour at once.
        m_tileStates.push_back(tile.panel.state);
        SetWindowTextW(m_tiles[i], shown.c_str());
        InvalidateRect(m_tiles[i], nullptr, TRUE);
    }
    // With the same number of tiles their places do not change, and the redraw of the whole window
    // is spared.
    if (relayout)
        LayOut();
}

void CProductionDlg::ShowCounts(const std::string& counts, const std::string& nextSerial) {
    SetDlgItemTextW(m_hWnd, IDC_PRODUCTION_COUNTS, WideFromUtf8(counts).c_str());
    SetDlgItemTextW(m_hWnd, IDC_PRODUCTION_NEXT_SERIAL, WideFromUtf8(nextSerial).c_str());
}

void CProductionDlg::ShowUnits(const std::vector<UnitRow>& units) {
    const HWND list = Item(IDC_PRODUCTION_UNITS);
    // Drawing is held while the list is rebuilt, so the user does not see it empty and filling. It
    // must be switched on again below, and the list invalidated, for the new rows to appear.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(list);
    for (std::size_t row = 0; row < units.size(); ++row) {
        const UnitRow& unit = units[row];
        // In the order of kColumnTitles. The strings are not const because the list view's
        // structures take a pointer to writable text.
        std::wstring cells[] = {LocalClockTime(unit.at), WideFromUtf8(unit.serial),
                                WideFromUtf8(unit.port), WideFromUtf8(unit.chip),
                                WideFromUtf8(unit.result)};
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(row);
        // The first cell comes with the new item itself; the other cells can be set once the item
        // exists.
        item.pszText = cells[0].data();
        ListView_InsertItem(list, &item);
        for (std::size_t column = 1; column < std::size(cells); ++column)
            ListView_SetItemText(list, static_cast<int>(row), static_cast<int>(column),
                                 cells[column].data());
    }
    // Fits each column to the wider of its title and its cells; the last column takes the width
    // that is left.
    for (std::size_t column = 0; column < std::size(kColumnTitles); ++column)
        ListView_SetColumnWidth(list, static_cast<int>(column), LVSCW_AUTOSIZE_USEHEADER);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void CProductionDlg::ShowStatus(const std::string& text) {
    SetDlgItemTextW(m_hWnd, IDC_PRODUCTION_STATUS, WideFromUtf8(text).c_str());
}

// Turns the window into a full-screen one without the job's creation. Nothing here sets
// m_operatorView back, so the view lasts as long as this object.
void CProductionDlg::ShowOperatorView() {
    m_operatorView = true;
    for (const int id : kNewJobItems)
        ShowWindow(Item(id), SW_HIDE);
    // The whole screen of the monitor the window is on, without a frame.
    MONITORINFO monitor{};
    // GetMonitorInfoW needs the structure's size filled in before the call.
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
    SetWindowLongPtrW(m_hWnd, GWL_STYLE,
                      GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ~(WS_CAPTION | WS_THICKFRAME));
    // rcMonitor is the whole screen, the taskbar's strip included; rcWork would leave that strip
    // out.
    const RECT& screen = monitor.rcMonitor;
    // SWP_FRAMECHANGED makes Windows work the frame out anew; without it the changed style might
    // not show.
    SetWindowPos(m_hWnd, HWND_TOP, screen.left, screen.top, screen.right - screen.left,
                 screen.bottom - screen.top, SWP_FRAMECHANGED);
    LayOut();
    // The focus may have been in one of the fields just hidden, so it goes to the Start button.
    SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDC_PRODUCTION_START)), TRUE);
}

void CProductionDlg::PlaySound(ResultSound sound) {
    // The system's own sounds, played without waiting: its default one for a PASS, its error
    // ("critical stop") for a FAIL.
    MessageBeep(sound == ResultSound::Pass ? MB_OK : MB_ICONHAND);
}

}  // namespace lorvane::win32
