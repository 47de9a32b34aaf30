// The images of a run that could not be resized, and the outputs it skipped
// for a clash of sizes, shown once at the end of the run, each with what was
// said about it, in a list that can be copied.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QTreeWidget;

namespace scalora {

// One image that failed, or one of its outputs that was skipped, and why.
struct ImageFailure {
    std::string image;              // the file, as the run named it
    std::string reason;             // the run's message about it
    bool skipped = false;           // an output skipped because another size writes its file, not a failure
    bool without_metadata = false;  // an output written all the same, without the input's metadata
};

// The list as text: one line a failure, the file and the reason separated
// by a tab, so that it pastes into a spreadsheet as two columns.
std::string failures_text(const std::vector<ImageFailure>& failures);

class FailuresDialog : public QDialog {
    Q_OBJECT
public:
    FailuresDialog(const std::vector<ImageFailure>& failures, QWidget* parent);

    // Puts the whole list on the clipboard.
    void copy() const;

private:
    std::vector<ImageFailure> failures_;
    QTreeWidget* lstFailures;
};

}  // namespace scalora
