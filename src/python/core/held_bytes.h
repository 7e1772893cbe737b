// A Python bytes object's contents as engine bytes, without copying them.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <span>

#include "opc/package/shared_bytes.h"

namespace vmq::python {

// Views `contents`, the contents of `bytes` (a bytes object, whose contents
// never change), and holds a reference to it for as long as any copy of the
// view lives. Call with the interpreter lock held. The last copy may go on any
// thread, with or without the lock: the reference is then given back under
// the lock, taken for that moment if need be. Work run without the lock should
// still leave the last copy to its caller: a finalising interpreter answers a
// request for the lock by ending the thread, which must not happen inside the
// destructor that gives the reference back.
opc::SharedBytes held_bytes_of(PyObject* bytes, std::span<const std::uint8_t> contents);

}  // namespace vmq::python
