#pragma once
// The client size of a sky view and the map sizes derived from it, shared
// by the projection buffers and the renderers: the Equatorial, polar and
// Sky maps span 128 times the client size (64 times is half of it).

#include <cstdint>

struct CMapSize {
    void SetSize(int nWidth, int nHeight) {
        m_nWidth = nWidth;
        m_nHeight = nHeight;
        m_nWidth128 = 128 * nWidth;
        m_nHeight128 = 128 * nHeight;
        m_nWidth64 = 64 * nWidth;
        m_nHeight64 = 64 * nHeight;
        m_dWidth128 = m_nWidth128;
        m_dHeight128 = m_nHeight128;
        m_dWidth64 = m_nWidth64;
        m_dHeight64 = m_nHeight64;
    }

    // The widest zoom of a map centred on a pole or the zenith: zoom 7 fits
    // the disc's diameter to the client width; a client wider than tall
    // takes the least zoom beyond it at which the whole disc fits its height.
    int WidestDiscZoom() const {
        int nZoom = 7;
        while (m_nHeight > 0 && (std::int64_t{m_nHeight} << nZoom) < m_nWidth128) {
            ++nZoom;
        }
        return nZoom;
    }

    std::int32_t m_nWidth = 0, m_nHeight = 0;
    std::int32_t m_nWidth128 = 0, m_nHeight128 = 0;
    std::int32_t m_nWidth64 = 0, m_nHeight64 = 0;
    double m_dWidth128 = 0, m_dHeight128 = 0, m_dWidth64 = 0, m_dHeight64 = 0;
};
