// What the size editor's source files share.
#pragma once

#include <QString>

#include <string>

namespace scalora::editor_text {

inline QString q(const std::string& text) { return QString::fromStdString(text); }
inline std::string s(const QString& text) { return text.toStdString(); }

}  // namespace scalora::editor_text
