// libFuzzer target: random bytes as the text of a component library file,
// an own and a designer's, through the reader of the recall, with a
// modification table that shifts and replaces values on the way.
#include "LibFileFormat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const LibFile::ModTable table{{QStringLiteral("1/1/0/0/1/0"), QStringLiteral("0/10")},
                                         {QStringLiteral("1/1/0/0/2/0"), QStringLiteral("1/40")},
                                         {QStringLiteral("1/2/1/0/3/0"), QStringLiteral("0/x")}};
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const LibFile::Content content = LibFile::readLibraryXml(text, QStringLiteral("1"), table);
    for (const LibFile::Component& component : content.components) {
        static_cast<void>(LibFile::componentMatches(component, QStringLiteral("PEQ"), component.typeName, true));
        for (const LibFile::Parameter& parameter : component.parameters)
            static_cast<void>(parameter.address.size());
    }
    return 0;
}
