#pragma once
// What the component links need of the rest of the document besides the
// device collection: the scratch memories in which a device memory expands a
// component into its own links, and the document-wide number of the next
// global link. The area hands one to its component-link collections; tests
// give their own.
//
// Not thread-safe: called inside the document's update transaction.

#include "DocItem.h"
#include "KXRecords.h"

#include <memory>

class LinkMemories {
public:
    virtual ~LinkMemories() = default;

    // A scratch memory opened on the memory path "<device>/<amplifier>/<memory>"
    // that holds the component `number` (`cptName` of the database `dbName`),
    // answering with empty paths; null when it cannot be opened or refuses the
    // component.
    virtual std::unique_ptr<DocItem> componentMemory(const QString& memoryPath, const QString& number,
                                                     const QString& cptName, const QString& dbName) = 0;
    // The memories of the amplifier at "<device>/<amplifier>", set up from the
    // description `descName` as the project's own are, keyed by memory number
    // (requests are addressed "<memory>/..."); null when they cannot be made.
    virtual std::unique_ptr<DocItem> amplifierMemories(const QString& descName, const QString& ampPath) = 0;
    // Hands out the document's next global link number and raises it by one.
    virtual bool takeGlobalLinkNumber(DWORD& number) = 0;
};

// The document's own: memories made by the memory collection's code, the
// number kept by the document's client services. `host` is the document
// object (not counted; it outlives the links).
class DocLinkMemories : public LinkMemories {
public:
    explicit DocLinkMemories(IUnknown* host) : m_host(host) {}

    std::unique_ptr<DocItem> componentMemory(const QString& memoryPath, const QString& number, const QString& cptName,
                                             const QString& dbName) override;
    std::unique_ptr<DocItem> amplifierMemories(const QString& descName, const QString& ampPath) override;
    bool takeGlobalLinkNumber(DWORD& number) override;

private:
    IUnknown* m_host;
};
