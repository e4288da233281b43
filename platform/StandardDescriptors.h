#pragma once

namespace varnel {

// Whether `descriptor` is open.
bool IsOpen(int descriptor);

// Opens /dev/null on each standard descriptor (input, output, error) that is closed: a closed
// one would be taken by the next file or socket opened, Qt's among them, and text meant for
// it would land there.
void OpenNullOnClosedStandardDescriptors();

} // namespace varnel
