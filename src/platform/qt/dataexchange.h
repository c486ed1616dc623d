#pragma once
// Moving values out of a dialog's text fields with their checks: a field
// that is not a number, or out of its inclusive range, or too long, is
// refused with a message ("Please enter an integer between 1 and 12.")
// and takes the focus; the caller stops at the first refusal.

#include <QString>

class QWidget;

// The text of a line edit or an editable combo box.
QString FieldText(const QWidget* pField);
void SetFieldText(QWidget* pField, const QString& text);

bool ExchangeInt(QWidget* pField, int nMin, int nMax, int* pnValue);
bool ExchangeDouble(QWidget* pField, double dMin, double dMax, double* pdValue);
// A number as typed, with no range.
bool ExchangeDouble(QWidget* pField, double* pdValue);
bool ExchangeText(QWidget* pField, int nMaxChars, QString* pText);
