// SPDX-License-Identifier: Apache-2.0
// Field accesses that must not compile, one case a build: CheckFieldWidths.cmake compiles this file
// once with FIELD_WIDTH_CASE 0, the accesses of the right width, which must compile, and once for
// each other case, which must stop at the width check.
#include "core/record/ConfigRecord.h"

namespace lorvane {

void Access(ConfigRecord& full, CompactConfigRecord& compact) {
#if FIELD_WIDTH_CASE == 0
    full.SetWord(ConfigField::VendorId, full.Word(ConfigField::BcdDevice));
    full.SetByte(ConfigField::Attributes, full.Byte(ConfigField::Flags));
    compact.SetWord(ConfigField::ProductId, compact.Word(ConfigField::Signature));
    compact.SetByte(ConfigField::MaxPower, compact.Byte(ConfigField::Reserved));
#elif FIELD_WIDTH_CASE == 1
    full.SetWord(ConfigField::MaxPower, 0x1234);  // would overwrite attributes
#elif FIELD_WIDTH_CASE == 2
    (void)compact.Word(ConfigField::Flags);
#elif FIELD_WIDTH_CASE == 3
    full.SetByte(ConfigField::VendorId, 0x12);  // half of a 16-bit field
#elif FIELD_WIDTH_CASE == 4
    (void)compact.Byte(ConfigField::ProductId);
#elif FIELD_WIDTH_CASE == 5
    (void)full.Word(ConfigField::Serial);  // a string block
#endif
    (void)full;
    (void)compact;
}

}  // namespace lorvane
