// What shuts a worker in before it reads the first byte of a job: no new
// privileges, a filter that lets through only the system calls decoding
// and encoding need, and, where the kernel has it, a Landlock domain with
// no access to any file. A worker then works only on the descriptors it
// holds: the job pipe, the picture it is handed, its answer.
//
// The filter's list is in sandbox.cpp. A decoder that needs another call
// (a new format's library) fails its picture: a call that opens a path
// fails with EPERM, which the decoder reports as an unreadable file; any
// other call outside the list ends the worker with SIGSYS, which the run
// reports for that picture. To let a call through, add it to
// allowed_calls there, with the library that needs it; to let a library
// open a file it needs (a plugin, a table), open or load it in
// warm_up_libraries (worker_main.cpp), before the sandbox is entered.
#pragma once

#include <string>

namespace scalora {

// Enters the sandbox for this process and every thread it starts from now
// on; "" when done, else why it could not be (the filter could not be set:
// then the worker must run no job). A kernel without Landlock still gets
// the filter, which refuses every open by itself.
std::string enter_sandbox();

}  // namespace scalora
