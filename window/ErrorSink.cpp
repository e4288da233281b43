#include "window/ErrorSink.h"

#include "window/OverrideCursor.h"

#include <QMessageBox>
#include <QString>

namespace varnel {

namespace {

void ShowBox(QWidget* parent, const QString& title, std::string_view text)
{
    // A box may come up in the middle of a click, under its wait cursor.
    const TOverrideCursor normal(Qt::ArrowCursor);
    QMessageBox::critical(parent, title, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                          QMessageBox::Ok);
}

} // namespace

void TErrorBoxes::ShowError(std::string_view message)
{
    ShowBox(parent_, QStringLiteral("Error"), message);
}

void TErrorBoxes::ShowRunTimeError(std::string_view text)
{
    ShowBox(parent_, QStringLiteral("Varnel"), text);
}

} // namespace varnel
