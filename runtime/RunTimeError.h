#pragma once

#include <stdexcept>

namespace varnel {

// The faults that end a button's work: a failed index or overflow check, a floating-point
// exception, or a bitmap row outside the image. They are thrown by the checked helpers in
// Checked.h (and the bitmap) and caught only at the boundary of each button handler.
class RunTimeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RangeCheckError : public RunTimeError {
public:
    RangeCheckError() : RunTimeError("Range check error") {}
};

class IntegerOverflowError : public RunTimeError {
public:
    IntegerOverflowError() : RunTimeError("Integer overflow") {}
};

class FloatDivideByZeroError : public RunTimeError {
public:
    FloatDivideByZeroError() : RunTimeError("Floating point division by zero") {}
};

class FloatInvalidOperationError : public RunTimeError {
public:
    FloatInvalidOperationError() : RunTimeError("Invalid floating point operation") {}
};

class FloatOverflowError : public RunTimeError {
public:
    FloatOverflowError() : RunTimeError("Floating point overflow") {}
};

// A bitmap asked for a row that it does not have.
class ScanLineIndexError : public RunTimeError {
public:
    ScanLineIndexError() : RunTimeError("Scan line index out of range") {}
};

} // namespace varnel
