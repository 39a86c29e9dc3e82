// SPDX-License-Identifier: Apache-2.0
// Configuration access on one device and the verified write.
#include "core/commands/ConfigAccess.h"

#include "core/family/ChipFamily.h"

namespace lorvane {

namespace {

// The QX78 pair serves the octal chip's full layout; every other case goes through the ZQPORT
// pair.
template <typename Record>
bool UsesQx78Pair(const DeviceRecord& device) {
    // Both conditions count: a compact record takes the ZQPORT pair even on a chip whose type uses
    // the QX78 functions.
    return Record::kLayout == ConfigLayout::Full && UsesQx78Functions(device.chip.ChipType());
}

// The end of a field is exclusive: a field at offset 4 of size 2 covers 4 and 5, and 6 belongs to
// it no more.
template <std::size_t N>
bool InNamedField(const std::array<FieldPlace, N>& fields, std::size_t offset) {
    for (const FieldPlace& place : fields) {
        if (offset >= place.offset && offset < place.offset + place.size)
            return true;
    }
    return false;
}

}  // namespace

ConfigSession::ConfigSession(ConfigPort port, DeviceRecord& device) : port_(port), device_(device) {
    // ConfigPort holds references, so this sets the caller's own handle. A device without ports
    // thus leaves the session closed rather than with an old handle.
    port_.handle = kInvalidPortHandle;
    for (std::size_t p = 0; p < device_.portCount; ++p) {
        port_.handle = port_.ports.OpenPort(device_.ports[p].portName.View());
        // A failed open leaves kInvalidPortHandle in the handle, so when the last port fails too,
        // IsOpen() is false and the destructor does nothing.
        if (port_.handle != kInvalidPortHandle) {
            portIndex_ = p;
            port_.library.ZQPORT_EnterConfigMode(port_.handle);
            return;
        }
    }
}

ConfigSession::~ConfigSession() {
    if (port_.handle == kInvalidPortHandle)
        return;
    // Leaving configuration mode needs the open handle, so it comes before ClosePort.
    port_.library.ZQPORT_ExitConfigMode(port_.handle);
    port_.ports.ClosePort(port_.handle);
    // The handle is shared, so the reset also tells its owner that no session runs.
    port_.handle = kInvalidPortHandle;
}

template <typename Record>
bool ConfigSession::Read(Record& record) {
    // Cleared so that bytes of an earlier read cannot pass for this one's when the library fails
    // or fills only a part.
    record.Clear();
    std::uint32_t length = Record::kSize;
    const int result =
        UsesQx78Pair<Record>(device_)
            ? port_.library.QX78_ReadDevConfig(port_.handle, device_.chip, length, record.data())
            : port_.library.ZQPORT_ReadDevConfig(port_.handle, length, record.data());
    return result != 0;
}

template <typename Record>
bool ConfigSession::Write(const Record& record) {
    // Chosen by the same test as in Read, so a record is read back through the pair that wrote it.
    const int result =
        UsesQx78Pair<Record>(device_)
            ? port_.library.QX78_WriteDevConfig(port_.handle, device_.chip, Record::kSize,
                                                record.data())
            : port_.library.ZQPORT_WriteDevConfig(port_.handle, Record::kSize, record.data());
    return result != 0;
}

bool IsVerifiedByte(ConfigLayout layout, std::size_t offset) {
    return layout == ConfigLayout::Full ? InNamedField(kFullLayoutFields, offset)
                                        : InNamedField(kCompactLayoutFields, offset);
}

template <typename Record>
VerifiedWrite<Record> WriteAndVerifyConfig(ConfigPort port, DeviceRecord& device,
                                           const Record& record) {
    // Starts as NoPortOpens, which is why the first early return sets no outcome.
    VerifiedWrite<Record> result;
    {
        // The inner block ends this session before the second one opens; both use the same handle,
        // so they must not overlap.
        ConfigSession session(port, device);
        if (!session.IsOpen())
            return result;
        // Set before the write, so that a caller can name the port after a failed write too.
        result.portIndex = session.PortIndex();
        if (!session.Write(record)) {
            result.outcome = VerifiedWriteOutcome::WriteFailed;
            return result;
        }
    }
    // A session of its own: the chip is read as any later program would find it.
    ConfigSession session(port, device);
    if (!session.IsOpen()) {
        result.outcome = VerifiedWriteOutcome::VerifyNoPortOpens;
        return result;
    }
    if (!session.Read(result.readBack)) {
        result.outcome = VerifiedWriteOutcome::VerifyReadFailed;
        return result;
    }
    for (std::size_t i = 0; i < Record::kSize; ++i) {
        // Offsets run upwards and the first difference ends the loop: if named bytes 20 and 33
        // differ, firstDifference is 20. The whole record has been read by then, so readBack is
        // complete on a mismatch as well.
        if (IsVerifiedByte(Record::kLayout, i) && result.readBack.bytes[i] != record.bytes[i]) {
            result.outcome = VerifiedWriteOutcome::Mismatch;
            result.firstDifference = i;
            return result;
        }
    }
    result.outcome = VerifiedWriteOutcome::Verified;
    return result;
}

// The template bodies are in this file, so other files can link only to the instances listed here;
// a further record type needs its own three lines.
template bool ConfigSession::Read(ConfigRecord&);
template bool ConfigSession::Read(CompactConfigRecord&);
template bool ConfigSession::Write(const ConfigRecord&);
template bool ConfigSession::Write(const CompactConfigRecord&);
template VerifiedWrite<ConfigRecord> WriteAndVerifyConfig(ConfigPort, DeviceRecord&,
                                                          const ConfigRecord&);
template VerifiedWrite<CompactConfigRecord> WriteAndVerifyConfig(ConfigPort, DeviceRecord&,
                                                                 const CompactConfigRecord&);

}  // namespace lorvane
