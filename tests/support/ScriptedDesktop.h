#pragma once

#include "desktop/DesktopServices.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace testsupport {

// A desktop that records every request and answers from a script, installed for its lifetime.
// Unscripted boxes answer Ok/Yes, unscripted dialogs answer "cancelled".
class ScriptedDesktop final : public desktop::DesktopServices {
public:
    struct Box {
        QString text;
        QString caption;
        desktop::MessageIcon icon;
        desktop::MessageButtons buttons;
    };
    struct Started {
        QString program;
        QStringList arguments;
    };

    ScriptedDesktop();
    ~ScriptedDesktop() override;
    ScriptedDesktop(const ScriptedDesktop&) = delete;
    ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

    // Answers given in order to the next boxes / dialogs.
    void answerBoxes(std::initializer_list<desktop::MessageResult> answers);
    void answerFiles(std::initializer_list<QString> paths);        // open, save and folder dialogs
    void answerFileLists(std::initializer_list<QStringList> lists);  // multi-select open dialogs
    void answerColours(std::initializer_list<std::optional<QColor>> colours); // nullopt: Cancel

    std::vector<Box> boxes;
    QStringList dialogCaptions;
    std::vector<desktop::ReplaceQuestion> replaceQuestions;  // of each save dialog, in order
    QStringList openedPaths;
    std::vector<Started> startedPrograms;
    std::vector<QColor> colourRequests;  // the colour each colour dialog started from

    desktop::MessageResult messageBox(const QString& text, const QString& caption, desktop::MessageIcon icon,
                                      desktop::MessageButtons buttons) override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QStringList openFileNames(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter,
                         desktop::ReplaceQuestion question = desktop::ReplaceQuestion::Dialog) override;
    QString folderName(const QString& caption, const QString& folder) override;
    std::optional<QColor> colour(const QColor& initial) override;
    bool openPath(const QString& path) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;

private:
    QString nextFile(const QString& caption);

    std::deque<desktop::MessageResult> m_boxAnswers;
    std::deque<QString> m_fileAnswers;
    std::deque<QStringList> m_fileListAnswers;
    std::deque<std::optional<QColor>> m_colourAnswers;
};

} // namespace testsupport
