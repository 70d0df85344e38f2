/*
 * Reads the global section's parameters in order through one GlobalCursor. The two delimiters come
 * first, because the cursor needs them to find where later parameters end. The parameter delimiter
 * is also stored for the whole module, where IgesDirectory picks it up to parse the entities.
 */
#include "geometry/iges/detail/CGeneral.h"

#include "geometry/iges/ParameterDelimiter.h"
#include "geometry/iges/detail/GlobalCursor.h"
#include "geometry/iges/detail/IgesNumbers.h"

namespace Geometry::IGS::detail {

namespace {

// An empty or blank field keeps the default.
bool isBlank(std::string_view field) {
    return field.find_first_not_of(' ') == std::string_view::npos;
}

} // namespace

CGeneral CGeneral::parse(std::string_view text) {
    // Drops the delimiter an earlier file may have left set, so a file whose parameter 1 is empty
    // or missing is read with a comma.
    setParameterDelimiter(',');
    CGeneral g;
    GlobalCursor cursor(text);
    // Parameter 1 declares the parameter delimiter, which already ends parameter 1 itself.
    const auto delimiter = cursor.hollerith();
    if (!delimiter) {
        return g;
    }
    if (!delimiter->empty()) {
        setParameterDelimiter((*delimiter)[0]);
        // Must come before skip(): with 1H//1H;/ the cursor now stands on the second slash, and a
        // search for the default delimiters would run on into parameter 2.
        cursor.setDelimiter((*delimiter)[0]);
    }
    cursor.skip();
    const auto recordDelimiter = cursor.text();
    if (!recordDelimiter) {
        return g;
    }
    if (!recordDelimiter->empty()) {
        g.recordDelimiter = (*recordDelimiter)[0];
        cursor.setRecordDelimiter(g.recordDelimiter);
    }
    // The three readers return whether the parameter was there, not whether it set anything: a
    // blank one returns true, so the chain below goes on.
    const auto readText = [&cursor](std::string& out) {
        const auto value = cursor.text();
        if (value && !value->empty()) {
            out = *value;
        }
        return value.has_value();
    };
    const auto readInt = [&cursor](int& out) {
        const auto value = cursor.field();
        if (value && !isBlank(*value)) {
            out = parameterInt(*value);
        }
        return value.has_value();
    };
    const auto readDouble = [&cursor](double& out) {
        const auto value = cursor.field();
        if (value && !isBlank(*value)) {
            out = parameterNumber(*value);
        }
        return value.has_value();
    };
    (void)(readText(g.sendingProductId) && readText(g.fileName) && readText(g.nativeSystemId) &&
           readText(g.preprocessorVersion) && readInt(g.integerBits) && readInt(g.singleMaxPower) &&
           readInt(g.singleDigits) && readInt(g.doubleMaxPower) && readInt(g.doubleDigits) &&
           readText(g.receivingProductId) && readDouble(g.modelScale) && readInt(g.unitsFlag) &&
           readText(g.unitsName) && readInt(g.lineWeightGradations));
    return g;
}

} // namespace Geometry::IGS::detail
