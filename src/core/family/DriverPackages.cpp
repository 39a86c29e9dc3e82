// Which driver package a chip type code takes.
#include "core/family/DriverPackages.h"

#include "core/family/ChipFamily.h"

namespace lorvane {

const DriverPackage& PackageFor(std::uint8_t chipType) {
    if (chipType == kQx72ChipType)
        return kQx72Package;
    if (chipType == kOctalChipType)
        return kMultiPortPackage;
    return kQx75Package;
}

}  // namespace lorvane
