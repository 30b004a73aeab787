#pragma once

class QDialog;
class QPushButton;
class QVBoxLayout;

namespace ripper {

// The button row of the rename windows: "OK" (the default button) and "Cancel", at the right.
void addOkCancel(QDialog* window, QVBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel);

} // namespace ripper
