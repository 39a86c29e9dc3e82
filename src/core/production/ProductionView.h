// SPDX-License-Identifier: Apache-2.0
// What the Production window is to its presenter (ProductionPresenter.h): the fields the technician
// types into and the boxes he checks, the controls the presenter enables, and what it shows (the
// job list, the result panel, the socket tiles, the counts, the last units, the status line). The
// Qt window and the native Windows window each implement it over their widgets; the tests over an
// in-memory view. Every text is UTF-8 in the selected language, ready to draw as it comes.
//
// The window's fixed labels (field names, button texts, column titles) come from the message table
// (the ProductionXxx rows of core/form/Messages.h) directly.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lorvane {

// The fields the technician types into.
enum class ProductionField {
    NewJobName,
    ProfileFile,
    SerialPrefix,
    SerialFirst,
    // A spin box: its number as text.
    SerialWidth,
    // Empty: the largest number of the width.
    SerialLast,
    // Empty: the host's name and the first number no running station of the job holds.
    StationName,
    // Who works the station; stored with every unit. Empty: nobody named.
    OperatorName,
};

enum class ProductionCheck {
    // Work the chips plugged in at the start too.
    IncludePresent,
    // Check each chip against the golden profile and the store instead of programming it.
    VerifyOnly,
    // A PASS and a FAIL are heard.
    Sound,
};

// The controls the presenter enables and disables.
enum class ProductionControl {
    Jobs,
    NewJobName,
    ProfileFile,
    BrowseProfile,
    SerialPrefix,
    SerialFirst,
    SerialWidth,
    SerialLast,
    CreateJob,
    StationName,
    OperatorName,
    IncludePresent,
    VerifyOnly,
    Start,
    Stop,
    Export,
};

inline constexpr ProductionControl kProductionControls[] = {
    ProductionControl::Jobs,         ProductionControl::NewJobName,
    ProductionControl::ProfileFile,  ProductionControl::BrowseProfile,
    ProductionControl::SerialPrefix, ProductionControl::SerialFirst,
    ProductionControl::SerialWidth,  ProductionControl::SerialLast,
    ProductionControl::CreateJob,    ProductionControl::StationName,
    ProductionControl::OperatorName, ProductionControl::IncludePresent,
    ProductionControl::VerifyOnly,   ProductionControl::Start,
    ProductionControl::Stop,         ProductionControl::Export,
};

// What the result panel and a socket tile show; each state has its colour in the window.
enum class PanelState {
    // No station runs.
    Idle,
    Waiting,
    Programming,
    Pass,
    Fail,
    // The store cannot be reached: no chip is started until it is back.
    StoreUnreachable,
};

// The result panel: the station's state in large letters, and below it the lines that go with it
// (for a FAIL: why in a technician's words, the serial it spoiled, what to do with the board).
struct ResultPanel {
    PanelState state = PanelState::Idle;
    // The large line: "PASS LN30000", "FAIL", "Waiting for a chip…".
    std::string headline;
    // The lines below it, LF apart; may be empty.
    std::string detail;
};

// One socket of the fixture while several chips are worked at once: its port, the serial its chip
// took (empty before one is taken) and what its unit shows.
struct SocketTile {
    std::string port;
    std::string serial;
    ResultPanel panel;
};

// What a tile says, LF apart: its port, its state and the first line below it (a FAIL's reason),
// since a tile is small.
std::string TileText(const SocketTile& tile);

// A job of the store as the job list shows it ("LN3", "LN2 (closed)").
struct JobChoice {
    std::string name;
    std::string shown;
};

// One of the job's last units, newest first, as the units table shows it.
struct UnitRow {
    // When the unit ended (started, while it runs): UTC, ISO 8601 with milliseconds; the window
    // shows it in local time.
    std::string at;
    std::string serial;
    std::string port;
    std::string chip;
    // The outcome and the reason: "PASS", "FAIL Wrong chip type (this job is for QX62)".
    std::string result;
};

enum class ResultSound { Pass, Fail };

class ProductionView {
  public:
    virtual ~ProductionView() = default;

    virtual std::string FieldText(ProductionField field) const = 0;
    virtual void SetFieldText(ProductionField field, const std::string& text) = 0;
    virtual bool Checked(ProductionCheck check) const = 0;
    virtual void SetEnabled(ProductionControl control, bool enabled) = 0;

    // Replaces the job list and selects `selected` (none: no job); the selection it makes is not
    // reported back as the technician's.
    virtual void ShowJobs(const std::vector<JobChoice>& jobs,
                          std::optional<std::size_t> selected) = 0;
    // The store's address beside the job list, or why it cannot be opened.
    virtual void ShowStore(const std::string& text) = 0;
    virtual void ShowPanel(const ResultPanel& panel) = 0;
    // One tile a socket while two or more sockets are in use; empty otherwise (no tile shown).
    virtual void ShowTiles(const std::vector<SocketTile>& tiles) = 0;
    virtual void ShowCounts(const std::string& counts, const std::string& nextSerial) = 0;
    virtual void ShowUnits(const std::vector<UnitRow>& units) = 0;
    virtual void ShowStatus(const std::string& text) = 0;
    // The operator's view: the job's creation hidden, the whole screen, the cursor on Start.
    virtual void ShowOperatorView() = 0;
    virtual void PlaySound(ResultSound sound) = 0;
};

}  // namespace lorvane
