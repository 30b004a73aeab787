#include "EditorFixture.h"

#include "editor/EditorSettings.h"

#include <QCoreApplication>

namespace editortest {

void EditorFixture::start()
{
    windows = std::make_unique<editor::EditorWindows>();
    main().showModal = [this](QDialog& dialog) {
        dialogsShown << dialog.windowTitle();
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        if (onDialog)
            onDialog(dialog);
        if (dialog.isVisible())
            dialog.reject();
        return dialog.result();
    };
}

QStringList EditorFixture::boxTexts() const
{
    QStringList texts;
    for (const auto& box : desktop.boxes)
        texts << box.text;
    return texts;
}

void EditorFixture::makeDocument(int seconds)
{
    main().btnNewClick();
    const int previous = main().settings().depth(editor::Depth::InsertSilence);
    main().settings().storeDepth(editor::Depth::InsertSilence, seconds * 1000);
    main().btnInserSilenceClick();
    main().settings().storeDepth(editor::Depth::InsertSilence, previous);
}

void EditorFixture::select(double fromSeconds, double toSeconds)
{
    control().Position().setSelection(std::int64_t(fromSeconds * 44100), std::int64_t(toSeconds * 44100));
}

void EditorFixture::waitForOperation()
{
    while (control().engine().isBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

QStringList EditorFixture::positionTexts()
{
    return {main().edtTotal->text(), main().edtSelStart->text(), main().edtSelEnd->text(), main().lblTime->text()};
}

} // namespace editortest
