#pragma once
// The Find window (View > Find…): a field that offers, as it is typed, what
// of the sky has a name that starts with the text, and a list of those
// offers. A row tapped, or Enter for the highlighted (or first) row, is the
// choice; the window closes with it. Escape closes it with none.

#include <QString>
#include <vector>

#include "finder/skyfinder.h"
#include "windows/sidewindow.h"

class QLineEdit;
class QListWidget;

constexpr int IDC_FIND_TEXT = 1100;
constexpr int IDC_FIND_LIST = 1101;
// The most offers the list shows.
constexpr std::size_t FIND_OFFERS = 40;

class CFindDlg : public CSideWindow {
  public:
    CFindDlg(const CSkyFinder& finder, const QString& text, int nClientWidth, int nClientHeight,
             QWidget* pParent);

    // The target chosen (valid while the finder lives), or none.
    const SkyTarget* Chosen() const { return m_pChosen; }
    // The offers as the list shows them: "M 31 · galaxy".
    QStringList Offers() const;

  protected:
    void keyPressEvent(QKeyEvent* pEvent) override;

  private:
    void Offer(const QString& text);
    void Choose(int nRow);

    const CSkyFinder& m_finder;
    std::vector<const SkyTarget*> m_offered;
    const SkyTarget* m_pChosen = nullptr;
    QLineEdit* m_pText = nullptr;
    QListWidget* m_pList = nullptr;
};

// A row of the list: the name, then its kind (and its magnitude where known).
QString OfferText(const SkyTarget& target);
