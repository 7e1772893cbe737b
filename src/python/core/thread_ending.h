// Whether the interpreter is ending the calling thread.
//
// A finalising interpreter ends every other thread that asks for the lock
// back, by unwinding it to its start (see without_gil). The frames on that way
// must leave Python objects alone: the thread holds no lock and the
// interpreter may already be gone, so references are left unreleased.
#pragma once

namespace vmq::python {

// True once the interpreter has ended this thread while it took the lock back.
bool thread_is_ending() noexcept;

}  // namespace vmq::python
