#pragma once

// Dry-block calibrator "Velko": what its protocol leaves to the maker, shared
// by the driver (FieldDry), its simulator and their tests.
namespace Velko {

// Every identity reply ("*IDN?") of the maker's dry blocks begins with these
// ten characters.
constexpr const char *IdentityPrefix = "VELKO,DBC-";
constexpr int IdentityPrefixLength = 10;

} // namespace Velko
