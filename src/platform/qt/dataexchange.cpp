/*
 * Reads the text of a line edit or combo box, converts and checks it, and writes the caller's
 * variable once every check has passed. A value that fails goes through Refuse, which tells the
 * user and returns false, so the variable keeps its former value. Both number readers trim
 * surrounding spaces first; the text reader takes the field as it stands.
 */
#include "platform/qt/dataexchange.h"

#include <QComboBox>
#include <QLineEdit>

#include "platform/messagebox.h"
#include "platform/qt/qtbridge.h"

namespace {

// Returns false so that a check can end with "return Refuse(...)". In a line edit the refused text
// is also selected, so the next keystroke replaces it.
bool Refuse(QWidget* pField, const QString& text) {
    ShowMessageBox(FromQString(text).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    pField->setFocus();
    if (auto* pEdit = qobject_cast<QLineEdit*>(pField)) {
        pEdit->selectAll();
    }
    return false;
}

}  // namespace

QString FieldText(const QWidget* pField) {
    if (const auto* pEdit = qobject_cast<const QLineEdit*>(pField)) {
        return pEdit->text();
    }
    if (const auto* pCombo = qobject_cast<const QComboBox*>(pField)) {
        return pCombo->currentText();
    }
    // Another kind of widget reads as empty, which the number checks then refuse.
    return {};
}

void SetFieldText(QWidget* pField, const QString& text) {
    if (auto* pEdit = qobject_cast<QLineEdit*>(pField)) {
        pEdit->setText(text);
    } else if (auto* pCombo = qobject_cast<QComboBox*>(pField)) {
        pCombo->setEditText(text);
    }
}

bool ExchangeInt(QWidget* pField, int nMin, int nMax, int* pnValue) {
    bool bNumber = false;
    // toInt clears bNumber for an empty text, for "3.5" and for a number too large for int, so
    // these get the first message rather than the range one.
    const int nValue = FieldText(pField).trimmed().toInt(&bNumber);
    if (!bNumber) {
        return Refuse(pField, QStringLiteral("Please enter an integer."));
    }
    if (nValue < nMin || nValue > nMax) {
        return Refuse(
            pField,
            QStringLiteral("Please enter an integer between %1 and %2.").arg(nMin).arg(nMax));
    }
    *pnValue = nValue;
    return true;
}

bool ExchangeDouble(QWidget* pField, double* pdValue) {
    bool bNumber = false;
    const double dValue = FieldText(pField).trimmed().toDouble(&bNumber);
    if (!bNumber) {
        return Refuse(pField, QStringLiteral("Please enter a number."));
    }
    *pdValue = dValue;
    return true;
}

bool ExchangeDouble(QWidget* pField, double dMin, double dMax, double* pdValue) {
    double dValue = 0;
    if (!ExchangeDouble(pField, &dValue)) {
        return false;
    }
    if (!(dValue >= dMin && dValue <= dMax)) {
        return Refuse(pField, QStringLiteral("Please enter a number between %1 and %2.")
                                  .arg(dMin, 0, 'g')
                                  .arg(dMax, 0, 'g'));
    }
    *pdValue = dValue;
    return true;
}

bool ExchangeText(QWidget* pField, int nMaxChars, QString* pText) {
    const QString text = FieldText(pField);
    // size() counts UTF-16 units, spaces included: with a limit of 3, " ab " counts 4 and is
    // refused.
    if (text.size() > nMaxChars) {
        return Refuse(pField,
                      QStringLiteral("Please enter no more than %1 characters.").arg(nMaxChars));
    }
    *pText = text;
    return true;
}
