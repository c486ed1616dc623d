#include "base/timebase.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cwchar>

#include "base/skyconstants.h"

namespace {

// Reads up to nMax integers separated by one separator character, as the
// formats "%d:%d:%d" and "%d/%d/%d" do; fields that are not there stay 0.
// Each number is bounded so that no later arithmetic overflows.
void ReadSeparatedIntegers(const wchar_t* text, wchar_t separator, double* pOut, int nMax) {
    for (int i = 0; i < nMax; ++i) {
        pOut[i] = 0;
    }
    if (text == nullptr) {
        return;
    }
    const wchar_t* p = text;
    for (int i = 0; i < nMax; ++i) {
        while (*p == L' ' || *p == L'\t') {
            ++p;
        }
        bool bNegative = false;
        if (*p == L'+' || *p == L'-') {
            bNegative = *p == L'-';
            ++p;
        }
        if (*p < L'0' || *p > L'9') {
            return;  // the conversion stops, as a scanf would
        }
        double value = 0;
        while (*p >= L'0' && *p <= L'9') {
            if (value < 1e9) {
                value = value * 10 + (*p - L'0');
            }
            ++p;
        }
        pOut[i] = bNegative ? -value : value;
        if (*p != separator) {
            return;
        }
        ++p;
    }
}

// A letter a to z in upper case; any other character as it is.
wchar_t UpperAscii(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

}  // namespace

DayNumberResult ComputeDayNumberOf(const wchar_t* time, const wchar_t* date) {
    double hms[3];
    double dmy[3];
    ReadSeparatedIntegers(time, L':', hms, 3);
    ReadSeparatedIntegers(date, L'/', dmy, 3);
    return DayNumberOfParts(hms[0], hms[1], hms[2], dmy[0], dmy[1], dmy[2]);
}

DayNumberResult DayNumberOfParts(double h, double m, double s, double D, double M, double Y) {
    DayNumberResult result;
    result.dUniversalTime = s * 0.0002777777777777778 + m * 0.016666666666666666 + h;
    if (Y < 1900) {
        Y += 2000;
    }
    result.dDecimalYear = Y + M * 0.08333333333333333;
    const double a = std::trunc((M + 9) * 0.08333333333333333);
    const double b = std::trunc(M * 275 * 0.1111111111111111);
    const double c = std::trunc((a + Y) * 1.75);
    result.dDayNumber = 367 * Y - c + b + D - 730530 + result.dUniversalTime * 0.041666666666666664;
    return result;
}

double LocalSiderealTime(double dDayNumber, double dUniversalTime, double dLongitude) {
    double x = dDayNumber * 0.985647352 + dUniversalTime * 15.0;
    x = x + 98.9818;
    x = x * sky::RAD_PER_DEG + dLongitude;
    if (x < 0) {
        return std::fmod(x, sky::TWO_PI) + sky::TWO_PI;
    }
    return std::fmod(x, sky::TWO_PI);
}

double AngleFromDegreesMinutes(int nDegrees, double dMinutes, wchar_t letter, wchar_t cNegative) {
    double angle = (dMinutes * 0.016666666666666666 + nDegrees) * sky::RAD_PER_DEG;
    if (letter == cNegative) {
        angle *= -1;
    }
    return angle;
}

bool ReadDegreesMinutes(const wchar_t* text, const wchar_t* szHemispheres, int* pnDegrees,
                        double* pdMinutes, wchar_t* pLetter) {
    if (text == nullptr || szHemispheres == nullptr) {
        return false;
    }
    const wchar_t* p = text;
    auto skipBlanks = [&p] {
        while (*p == L' ' || *p == L'\t') {
            ++p;
        }
    };
    skipBlanks();
    bool bNegative = false;
    if (*p == L'+' || *p == L'-') {
        bNegative = *p == L'-';
        ++p;
    }
    if (*p < L'0' || *p > L'9') {
        return false;
    }
    long degrees = 0;
    while (*p >= L'0' && *p <= L'9') {
        degrees = degrees * 10 + (*p - L'0');
        if (degrees > INT_MAX) {
            return false;
        }
        ++p;
    }
    skipBlanks();
    // The minutes: sign, digits, at most one point, digits. Collected as a
    // narrow text so the C library converts it, but never past the digits.
    char minutes[64];
    std::size_t n = 0;
    if (*p == L'+' || *p == L'-') {
        minutes[n++] = static_cast<char>(*p);
        ++p;
    }
    bool bDigits = false;
    bool bPoint = false;
    while (n + 1 < sizeof(minutes)) {
        if (*p >= L'0' && *p <= L'9') {
            bDigits = true;
        } else if (*p == L'.' && !bPoint) {
            bPoint = true;
        } else {
            break;
        }
        minutes[n++] = static_cast<char>(*p);
        ++p;
    }
    if (!bDigits || (*p >= L'0' && *p <= L'9')) {
        return false;  // no minutes, or more digits than a minutes field has
    }
    minutes[n] = '\0';
    // The letter in either case; any other letter names no hemisphere of this angle.
    const wchar_t letter = UpperAscii(*p);
    if (letter == L'\0' || std::wcschr(szHemispheres, letter) == nullptr) {
        return false;
    }
    *pnDegrees = static_cast<int>(bNegative ? -degrees : degrees);
    // The C locale's reading whatever the process's locale: a point is the
    // decimal point, and a "+" sign says nothing.
    const char* pFirst = minutes[0] == '+' ? minutes + 1 : minutes;
    double dMinutes = 0;
    if (std::from_chars(pFirst, minutes + n, dMinutes).ec != std::errc()) {
        return false;
    }
    *pdMinutes = dMinutes;
    *pLetter = letter;
    return true;
}
