// The host's file request and the program's answer: source and output paths and six options.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

#include <array>

class tvxE57FileNames : public CObject {
    DECLARE_SERIAL(tvxE57FileNames)

public:
    // Option numbers (1-based, as the host names them).
    static constexpr int kSquareRootIntensity = 2; // 1: grey values follow the square-root curve
    static constexpr int kPreferIntensity = 3;     // 1: colour from intensity when a scan has both
    static constexpr int kHeaderOption = 4;        // copied into every data header written
    static constexpr int kQuiet = 5;               // nonzero: no success message

    static constexpr BYTE kVersion = 3;

    CString m_sourcePath;
    CString m_outputPath;
    std::array<LONG, 6> m_options = {1, 1, 0, 0, 0, 0};

    LONG Option(int number) const { return m_options.at(number - 1); }
    void CopyTo(tvxE57FileNames& other) const;

    // Writes version 3. Loading reads options 1-3 always, option 4 from version 1, 5 from version 2
    // and 6 from version 3.
    void Serialize(CArchive& ar) override;
};
