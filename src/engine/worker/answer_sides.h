// Whether the sides a worker's answer claims are the ones its job gives the
// picture: checked in the program before anything is written from it, so a
// worker gone astray cannot hand back a picture of other sides. (The run
// checks that the encoded file is whole and declares these sides.)
#pragma once

#include "engine/records/image_job.h"
#include "engine/worker/job_memory.h"

#include <optional>

namespace scalora {

// True when the answer's output sides are those the job's size gives the
// picture it claims to have read, and, where the input's header declared its
// sides (`input`), that picture is the declared one, turned by the declared
// orientation or, when none is known, either way. Under a byte budget the
// sides may be those shrunk from the planned ones. Each further output that
// succeeded is held to its own size the same way; a failed one is not
// written from, so it is not asked.
bool answer_has_planned_sides(const PreparedImage& answer, const ImageJob& job,
                              const std::optional<DeclaredInput>& input);

}  // namespace scalora
