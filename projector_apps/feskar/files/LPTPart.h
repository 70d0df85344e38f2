// An LPT part: named plies of numbered projector points, read from and written to the part XML
// files of the LPT Operator's database. Archive record: BYTE version (0 written, any read),
// CString m_name, m_dbVersion, m_fileDate, m_modified, int m_highestPly, int m_topLayers, then
// m_plies as an object array.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/rudave/TVXObArray.h"
#include "projector_apps/feskar/files/LPTPly.h"

#include <string>
#include <string_view>

class TiXmlElement;

class LPTPart : public CObject {
    DECLARE_SERIAL(LPTPart)
public:
    // Part files nested deeper than this are refused before they are parsed.
    static constexpr int kMaxNesting = 256;

    LPTPart() = default;
    // Copies name, database version, file date, highest ply, top layers and deep copies of the plies.
    LPTPart(const LPTPart& other);
    LPTPart& operator=(const LPTPart& other);

    void Serialize(CArchive& ar) override;
    void AssertValid() const {}
    void Dump() const {}

    // Adds what the file holds to the part. False when the file cannot be read, is not XML, is
    // nested too deeply or holds no element.
    bool ReadFile(const CString& path);
    // The same over the bytes of a file: UTF-8, or Windows-1252 when they are not valid UTF-8.
    bool ReadBytes(std::string_view bytes);
    // Writes the part file; the old file stays when it cannot be written (false). The local path
    // of the file written goes to writtenTo when given: the base name in the working folder when
    // the path itself could not be written.
    bool WriteFile(const CString& path, std::string* writtenTo = nullptr);
    // No name, no plies, 1 and 1 plies, file date and modification now.
    void Clear();

    TVXObArray<LPTPly> m_plies;
    CString m_name = "ov_part";
    CString m_dbVersion = "3.11.1";
    CString m_fileDate;
    CString m_modified;
    int m_highestPly = 1;
    int m_topLayers = 1;
    LPTPly* m_currentPly = nullptr; // the ply the reader made last; not owned

private:
    // Reads the element and everything inside it, in document order, without recursion.
    void ReadElement(const TiXmlElement& element, LPTPly* enclosing);
    // Takes the element's attributes; the enclosing ply for its children.
    LPTPly* ReadAttributes(const TiXmlElement& element, LPTPly* enclosing);
};
