// An owning typed array of serial objects: deletes its elements when cleared or destroyed, copies
// deeply (each copy created from the source element's run-time class, then assigned), and archives
// as a count and tagged objects. Loading takes only objects of the element class and refuses null
// objects and objects another owner claimed in the archive (a back-reference would be owned twice):
// an archive error.
#pragma once

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CObject.h"

#include <cstddef>
#include <memory>
#include <vector>

template <class T> class TVXObArray : public CObject {
public:
    TVXObArray() = default;
    TVXObArray(const TVXObArray& other) : CObject() { *this = other; }
    TVXObArray& operator=(const TVXObArray& other) {
        if (this == &other) {
            return *this;
        }
        RemoveAll();
        for (const T* element : other.m_elements) {
            AddCopy(*element);
        }
        return *this;
    }
    ~TVXObArray() override { RemoveAll(); }

    std::size_t GetSize() const { return m_elements.size(); }
    bool IsEmpty() const { return m_elements.empty(); }
    T* GetAt(std::size_t i) const { return m_elements.at(i); }
    T* operator[](std::size_t i) const { return m_elements.at(i); }
    // Takes ownership.
    std::size_t Add(T* element) {
        m_elements.push_back(element);
        return m_elements.size() - 1;
    }
    // Adds a copy created from the element's run-time class, then assigned.
    std::size_t AddCopy(const T& element) {
        std::unique_ptr<T> copy(static_cast<T*>(element.GetRuntimeClass()->CreateObject()));
        *copy = element;
        return Add(copy.release());
    }
    // Takes ownership.
    void InsertAt(std::size_t i, T* element) {
        m_elements.insert(m_elements.begin() + static_cast<std::ptrdiff_t>(i), element);
    }
    // Deletes the element and removes it.
    void DeleteAt(std::size_t i) {
        delete m_elements.at(i);
        m_elements.erase(m_elements.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The same as RemoveAll: deletes every element and empties the array.
    void DeleteAll() { RemoveAll(); }
    // Deletes every element and empties the array.
    void RemoveAll() {
        for (T* element : m_elements) {
            delete element;
        }
        m_elements.clear();
    }

    // Deletes every element for which keep(index) is false and closes the gaps, in one pass; the
    // elements kept stay in order.
    template <class Keep> void DeleteUnless(Keep keep) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_elements.size(); ++i) {
            if (keep(i)) {
                m_elements[kept++] = m_elements[i];
            } else {
                delete m_elements[i];
            }
        }
        m_elements.resize(kept);
    }

    auto begin() const { return m_elements.begin(); }
    auto end() const { return m_elements.end(); }

    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteCount(m_elements.size());
            for (const T* element : m_elements) {
                ar.WriteObject(element);
            }
            return;
        }
        RemoveAll();
        const DWORD count = ar.ReadCount();
        for (DWORD i = 0; i < count; ++i) {
            CObject* object = ar.ReadObject();
            T* element = dynamic_cast<T*>(object);
            // An element is an object of the array's class that no owner took before: the archive's
            // claims also refuse one the stream names twice, here or in another array.
            if (element == nullptr || !ar.ClaimLastObject()) {
                if (element == nullptr) {
                    ar.DiscardLastObject(); // a new object of a foreign class; another is its owner's
                }
                RemoveAll();
                throw CArchiveException(CArchiveException::badClass,
                                        "not a new element of the array's class");
            }
            m_elements.push_back(element);
        }
    }

private:
    std::vector<T*> m_elements;
};
