/*
 * Completes a name as it is typed and hands back the target picked. Each change of the field runs
 * Offer, which asks the finder for matches and keeps them in m_offered in the same order as the
 * list rows, so a row number serves both. A click or Enter goes to Choose, which stores the target
 * and accepts the dialog; the arrow keys move the highlight and Escape rejects.
 */
#include "windows/finddlg.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>

QString OfferText(const SkyTarget& target) {
    QString text = QString::fromStdString(target.name) + QStringLiteral(" · ") +
                   QString::fromStdString(target.kindText);
    // Tests whether a magnitude is known, not whether it is zero, so 0.0 still shows as "mag 0.0".
    if (target.magnitude) {
        text += QStringLiteral(", mag %1").arg(*target.magnitude, 0, 'f', 1);
    }
    return text;
}

CFindDlg::CFindDlg(const CSkyFinder& finder, const QString& text, int nClientWidth,
                   int nClientHeight, QWidget* pParent)
    : CSideWindow(nClientWidth, nClientHeight, QStringLiteral("Find"), pParent), m_finder(finder) {
    CreateMenuBar(QString());
    const int w = nClientWidth;
    const int h = nClientHeight;
    const int nField = 24;
    m_pText = AddEdit(IDC_FIND_TEXT, QRect(4, 4, w - 8, nField));
    m_pText->setPlaceholderText(QStringLiteral("M31, Betelgeuse, Orion, Jupiter"));
    m_pText->setClearButtonEnabled(true);
    QPalette palette = m_pText->palette();
    palette.setColor(QPalette::Base, QColor(24, 0, 0));
    palette.setColor(QPalette::Text, SIDE_TEXT_COLOUR);
    palette.setColor(QPalette::PlaceholderText, SIDE_TEXT_COLOUR.darker(150));
    // Selected (as the field's text is when the window opens), red on dark red.
    palette.setColor(QPalette::Highlight, QColor(96, 0, 0));
    palette.setColor(QPalette::HighlightedText, SIDE_TEXT_COLOUR);
    m_pText->setPalette(palette);
    m_pList = new QListWidget(this);
    AddControl(IDC_FIND_LIST, m_pList);
    // The field ends at 4 + 24 = 28 and the list starts at 32; in a window 300 high it gets the
    // remaining 268 pixels.
    m_pList->setGeometry(0, nField + 8, w, h - nField - 8);
    m_pList->setPalette(palette);
    m_pList->setFrameShape(QFrame::NoFrame);
    m_pList->setTextElideMode(Qt::ElideRight);
    connect(m_pText, &QLineEdit::textChanged, this, &CFindDlg::Offer);
    connect(m_pList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* pItem) { Choose(m_pList->row(pItem)); });
    // Set after the signals are connected, so that a starting text fills the list straight away;
    // an empty one changes nothing and leaves the list empty.
    m_pText->setText(text);
    m_pText->setFocus();
}

QStringList CFindDlg::Offers() const {
    QStringList offers;
    for (int i = 0; i < m_pList->count(); ++i) {
        offers << m_pList->item(i)->text();
    }
    return offers;
}

void CFindDlg::Offer(const QString& text) {
    m_offered = m_finder.Complete(text.toStdString(), FIND_OFFERS);
    m_pList->clear();
    for (const SkyTarget* pTarget : m_offered) {
        m_pList->addItem(OfferText(*pTarget));
    }
    if (!m_offered.empty()) {
        m_pList->setCurrentRow(0);
    }
}

void CFindDlg::Choose(int nRow) {
    // Also catches row -1, which the list reports when nothing is highlighted.
    if (nRow < 0 || static_cast<std::size_t>(nRow) >= m_offered.size()) {
        return;
    }
    m_pChosen = m_offered[static_cast<std::size_t>(nRow)];
    QDialog::accept();
}

void CFindDlg::keyPressEvent(QKeyEvent* pEvent) {
    // The field leaves Enter and the arrow keys to its window, so they work on the list while the
    // focus stays in the text.
    switch (pEvent->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The highlighted offer; with none, nothing (the window stays).
            Choose(m_pList->currentRow());
            return;
        case Qt::Key_Down:
        case Qt::Key_Up: {
            const int nStep = pEvent->key() == Qt::Key_Down ? 1 : -1;
            const int nRow = std::clamp(m_pList->currentRow() + nStep, 0, m_pList->count() - 1);
            m_pList->setCurrentRow(nRow);
            return;
        }
        case Qt::Key_Escape:
            QDialog::reject();
            return;
        default:
            CSideWindow::keyPressEvent(pEvent);
    }
}
