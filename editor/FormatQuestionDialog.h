#pragma once
// The frame the raw and VOX dialogs share: a caption, their choices above "OK" and "Cancel".
// OK gives the choice to the control's FileFormat (a failure goes to the error box) and
// closes; Cancel closes without a call. Created once, each keeps the user's last choice.
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace editor {

class EditorControl;

class FormatQuestionDialog : public QDialog {
    Q_OBJECT
public:
    FormatQuestionDialog(EditorControl& control, const QString& caption, QWidget* parent);
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    void OKBtnClick();
    void CancelBtnClick();

protected:
    virtual bool giveFormat() = 0;
    QVBoxLayout* body() { return m_body; }
    EditorControl& m_control;

private:
    QVBoxLayout* m_body;
};

} // namespace editor
