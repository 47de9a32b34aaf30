// The question asked before a resized image is saved over an existing file.
#pragma once

#include "engine/run/frontend.h"

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace scalora {

class ReplaceDialog : public QDialog {
    Q_OBJECT
public:
    // `image_name` is the full output path; the question names the bare file.
    explicit ReplaceDialog(const std::string& image_name, QWidget* parent = nullptr);

    // The question for an output path.
    static std::string question_for(const std::string& image_name);

    // The button that closed the dialog; closing it any other way (the title
    // bar, Escape) answers No, so nothing is overwritten.
    ReplaceAnswer answer() const { return answer_; }

private:
    void answer_with(ReplaceAnswer answer);

    ReplaceAnswer answer_ = ReplaceAnswer::no;
};

}  // namespace scalora
