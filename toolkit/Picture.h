#pragma once

#include "toolkit/Bitmap.h"

namespace varnel {

// What an image control shows: here always a bitmap.
class TPicture {
public:
    TBitmap& Bitmap() { return bitmap_; }
    const TBitmap& Bitmap() const { return bitmap_; }

private:
    TBitmap bitmap_;
};

} // namespace varnel
