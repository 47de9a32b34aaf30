/*
 * Asks whether an existing output may be overwritten and keeps the answer for the caller. The
 * constructor builds the text with question_for and ties each of the four buttons to answer_with,
 * which records the choice and closes the dialog. The caller reads the choice from answer once the
 * dialog has closed.
 */
#include "ui/dialogs/replace_dialog.h"

#include "profiles/file_io.h"
#include "ui/common/fonts.h"
#include "ui/common/twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace scalora {

namespace {

QPushButton* add_button(QWidget* parent, QHBoxLayout* row, const char* object_name, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(object_name));
    button->setMinimumSize(twips_to_pixels(1335), twips_to_pixels(375));
    row->addWidget(button);
    return button;
}

}  // namespace

std::string ReplaceDialog::question_for(const std::string& image_name) {
    // "/" is the one path separator here; a name without one is shown whole.
    // The output's folder is named: the file at stake is the earlier output,
    // not the original beside which it may lie.
    const std::size_t slash = image_name.rfind('/');
    const std::string name = slash == std::string::npos ? image_name : image_name.substr(slash + 1);
    std::string question = "The resized image will replace the existing file '" + name + "'";
    if (slash == std::string::npos) {
        question += ".";
    } else {
        // For /photos/small/a.jpg the folder shown is /photos/small. For /a.jpg the slash is at 0,
        // and the minimum length of 1 keeps the root "/" instead of an empty line.
        question +=
            std::string(" in the folder:") + line_end + "   " + image_name.substr(0, std::max<std::size_t>(1, slash));
    }
    return question + line_end + line_end + "Do you want to permanently replace this image?";
}

ReplaceDialog::ReplaceDialog(const std::string& image_name, QWidget* parent) : QDialog(parent) {
    setObjectName("frmReplace");
    setWindowTitle("R e p l a c e   t h i s   i m a g e");
    setModal(true);

    auto* ask = new QLabel(QString::fromStdString(question_for(image_name)), this);
    ask->setObjectName("lblAsk");
    // File names may hold characters such as < or &, which must appear as they are and not be read
    // as markup.
    ask->setTextFormat(Qt::PlainText);
    ask->setWordWrap(true);
    ask->setMinimumWidth(twips_to_pixels(8100));
    ask->setFont(sans_font(12, true));

    auto* row = new QHBoxLayout;
    row->setSpacing(twips_to_pixels(150));
    QPushButton* yes = add_button(this, row, "cmdYes", "Yes");
    QPushButton* all = add_button(this, row, "cmdAll", "Yes to all");
    QPushButton* no = add_button(this, row, "cmdNo", "No");
    QPushButton* stop = add_button(this, row, "cmdStop", "Stop resizing");
    // Enter keeps the existing file: overwriting takes a deliberate choice.
    no->setDefault(true);
    // A focused push button in a dialog takes over Enter, so the focus has to start on No as well.
    no->setFocus();

    connect(yes, &QPushButton::clicked, this, [this] { answer_with(ReplaceAnswer::yes); });
    connect(all, &QPushButton::clicked, this, [this] { answer_with(ReplaceAnswer::yes_to_all); });
    connect(no, &QPushButton::clicked, this, [this] { answer_with(ReplaceAnswer::no); });
    connect(stop, &QPushButton::clicked, this, [this] { answer_with(ReplaceAnswer::stop); });

    auto* layout = new QVBoxLayout(this);
    const int margin = twips_to_pixels(300);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(twips_to_pixels(360));
    layout->addWidget(ask);
    layout->addLayout(row);
    // The dialog keeps to the size its layout asks for, so it fits the wrapped question and cannot
    // be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Every button ends in accept, No and Stop resizing included, so the dialog's result code does not
// tell them apart; only the stored answer does.
void ReplaceDialog::answer_with(ReplaceAnswer answer) {
    answer_ = answer;
    accept();
}

}  // namespace scalora
