// Ownership while a packet loads. The archive hands out an earlier object again for a
// back-reference; an array that took it would give an object a second owner. While a ledger is
// open on the thread, a container marks itself for as long as its record loads (that covers the
// packet itself and every container above an element), and each element an array takes is entered
// as owned. An element that is owned already or a container still loading is an archive error.
// Without an open ledger nothing is checked.
#pragma once

class CArchive;
class CObject;

namespace tvx::hostlink {

class LoadLedger {
public:
    LoadLedger();
    ~LoadLedger();
    LoadLedger(const LoadLedger&) = delete;
    LoadLedger& operator=(const LoadLedger&) = delete;
};

// Marks a container while its record loads.
class LoadingContainer {
public:
    explicit LoadingContainer(const CObject* container);
    ~LoadingContainer();
    LoadingContainer(const LoadingContainer&) = delete;
    LoadingContainer& operator=(const LoadingContainer&) = delete;

private:
    const CObject* m_container;
};

struct LedgerState;

// Enters the elements an array takes; the thread's ledger is looked up once for the array.
class LoadedElements {
public:
    LoadedElements();
    // Enters the object the archive's last ReadObject returned; throws an archive error when it is
    // owned already or still loading.
    void Enter(CArchive& ar, const CObject* object) const;

private:
    LedgerState* m_ledger; // nullptr while no ledger is open
};

} // namespace tvx::hostlink
