#pragma once

namespace kls {

// Makes the kit's controls and their properties known to the layout reader.
// Runs once; reading a layout calls it first.
void RegisterKitClasses();

} // namespace kls
