// Small drawn pictures of the three ways a fixed size is filled: the
// picture stretched to the frame, cropped to fill it, or padded to fit it.
#pragma once

#include "profiles/output_choices.h"

#include <QIcon>

namespace scalora {

QIcon fit_icon(FitChoice fit);

}  // namespace scalora
