#pragma once

struct Struct_System;

// Loads the settings rows of table SystemSet (default connection) into the
// settings group of Struct_System, in a fixed order. A missing row is
// inserted first (empty Data, "false" for an on/off row). The first row that
// cannot be read or inserted stops the loading: that field and all later
// ones keep what they held, and the result is false.
class SystemSetLoader
{
public:
    static bool load(Struct_System &system);
};
