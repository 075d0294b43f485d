#include "Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTranslator>

namespace {

QString caption()
{
    return QApplication::applicationName();
}

// Standard buttons and Qt's own dialog texts in German whatever the system
// language. Only the windows opened from here show any of Qt's texts, so the
// translation is read when the first of them is about to be built, not at start.
void loadQtGerman()
{
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
} // namespace

Dialogs::~Dialogs() = default;

Dialogs& Dialogs::instance()
{
    return current<ScreenDialogs>();
}

void ScreenDialogs::message(QWidget* parent, Icon icon, const QString& text)
{
    const QMessageBox::Icon boxIcon = icon == Icon::Error     ? QMessageBox::Critical
                                      : icon == Icon::Warning ? QMessageBox::Warning
                                                              : QMessageBox::Information;
    loadQtGerman();
    QMessageBox box(boxIcon, caption(), text, QMessageBox::Ok, parent);
    box.exec();
}

bool ScreenDialogs::confirm(QWidget* parent, const QString& text)
{
    loadQtGerman();
    QMessageBox box(QMessageBox::Question, caption(), text, QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> ScreenDialogs::inputText(QWidget* parent, const QString& title, const QString& prompt,
                                                const QString& initial)
{
    loadQtGerman();
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return text;
}

namespace {

QString runFileDialog(QWidget* parent, const QString& title, const QString& filter, const QString& initial,
                      QFileDialog::AcceptMode mode)
{
    loadQtGerman();
    QFileDialog dialog(parent, title, initial, filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt's own dialog speaks the program's German; the desktop's might not.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A filter of one extension is also the extension a typed name gets.
    static const QRegularExpression oneExtension(QStringLiteral("\\(\\*\\.(\\w+)\\)$"));
    if (const QRegularExpressionMatch m = oneExtension.match(filter); m.hasMatch())
        dialog.setDefaultSuffix(m.captured(1));
    if (!initial.isEmpty()) dialog.selectFile(initial);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

} // namespace

QString ScreenDialogs::openFile(QWidget* parent, const QString& title, const QString& filter,
                                const QString& initial)
{
    return runFileDialog(parent, title, filter, initial, QFileDialog::AcceptOpen);
}

QString ScreenDialogs::saveFile(QWidget* parent, const QString& title, const QString& filter,
                                const QString& initial)
{
    return runFileDialog(parent, title, filter, initial, QFileDialog::AcceptSave);
}

int ScreenDialogs::exec(QDialog& dialog)
{
    loadQtGerman();
    return dialog.exec();
}
