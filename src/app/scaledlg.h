#pragma once
// The Scale dialog: the nine display switches of the sky views, and local
// time beside universal time.
//
// Its OK command (the title bar's close button, Enter) stores the boxes in
// m_settings.m_scales (and m_bLocalTime); Cancel (Escape) changes nothing.

#include "settings/skysettings.h"
#include "windows/sidewindow.h"

class QCheckBox;

class CScaleDlg : public CSideWindow {
  private:
    CSkySettings& m_settings;

  public:
    // The boxes, in the order of m_scales and then local time beside
    // universal time (m_bLocalTime), with their control ids.
    static constexpr int BOX_COUNT = SCALE_COUNT + 1;
    static constexpr int LOCAL_TIME_BOX = SCALE_COUNT;
    static constexpr int CONTROL_IDS[BOX_COUNT] = {1020, 1021, 1022, 1023, 1028,
                                                   1026, 1029, 1027, 1030, 1031};

    // nClientWidth: the main window's client width, which chooses the layout.
    CScaleDlg(CSkySettings& settings, int nClientWidth, QWidget* pParent);

    QCheckBox* Box(int nIndex) const { return m_boxes[nIndex]; }

    // OK: the boxes become the switches.
    void accept() override;

  private:
    QCheckBox* m_boxes[BOX_COUNT] = {};
};
