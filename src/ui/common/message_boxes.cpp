/*
 * Shows modal message boxes and turns the pressed button into a BoxAnswer. Reports go through
 * show_box and questions through ask; both wait in exec() until the box is closed, so the caller
 * goes on only after the user has reacted.
 */
#include "ui/common/message_boxes.h"

#include "profiles/file_io.h"
#include "ui/product_info.h"

#include <QMessageBox>

namespace scalora {

namespace {

void show_box(QWidget* parent, QMessageBox::Icon icon, const std::string& text) {
    QMessageBox box(icon, QString::fromUtf8(product::name), QString::fromStdString(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // A path or an address in it can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

BoxAnswer ask(QWidget* parent, const std::string& text, QMessageBox::StandardButtons buttons,
              QMessageBox::StandardButton default_button = QMessageBox::Yes) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(product::name), QString::fromStdString(text), buttons,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(default_button);
    switch (box.exec()) {
        case QMessageBox::Yes: return BoxAnswer::yes;
        case QMessageBox::No: return BoxAnswer::no;
        // Any result other than Yes or No becomes Cancel if the box has that button and No
        // otherwise, so a Yes/No question never returns BoxAnswer::cancel.
        default: return buttons.testFlag(QMessageBox::Cancel) ? BoxAnswer::cancel : BoxAnswer::no;
    }
}

}  // namespace

void show_plain_box(QWidget* parent, const std::string& text) { show_box(parent, QMessageBox::NoIcon, text); }

BoxAnswer ask_yes_no(QWidget* parent, const std::string& text, BoxAnswer default_answer) {
    // This box has no Cancel button, so a default of BoxAnswer::cancel makes No the default.
    return ask(parent, text, QMessageBox::Yes | QMessageBox::No,
               default_answer == BoxAnswer::yes ? QMessageBox::Yes : QMessageBox::No);
}

namespace {

// Cancel leaves the switch for the last return. Without a default case, a compiler that checks
// switches can point out an enumerator added later.
QMessageBox::StandardButton button_of(BoxAnswer answer) {
    switch (answer) {
        case BoxAnswer::yes: return QMessageBox::Yes;
        case BoxAnswer::no: return QMessageBox::No;
        case BoxAnswer::cancel: break;
    }
    return QMessageBox::Cancel;
}

}  // namespace

BoxAnswer ask_yes_no_cancel(QWidget* parent, const std::string& text, BoxAnswer default_answer) {
    return ask(parent, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, button_of(default_answer));
}

std::string image_error_text(ImageError error, const std::string& image_name) {
    std::string line;
    switch (error) {
        case ImageError::missing_file: line = "There is no file named:   " + image_name + "  "; break;
        case ImageError::not_a_picture: line = "The " + image_name + " file is not an image file   "; break;
        case ImageError::other: line = "There is a problem opening " + image_name + "    "; break;
    }
    // For missing_file and "a.jpg" the middle line is "There is no file named:   a.jpg" and two
    // blanks.
    return std::string(line_end) + line + line_end + line_end;
}

void show_image_error(QWidget* parent, ImageError error, const std::string& image_name) {
    show_box(parent, QMessageBox::Warning, image_error_text(error, image_name));
}

}  // namespace scalora
