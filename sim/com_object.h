// Reference counting for the simulated COM objects; every live object is counted so tests
// can check that the library released all it created.
#pragma once

#include "sim.h"

namespace sim {

template <typename Interface>
class ComObject : public Interface {
public:
    ComObject() { detail::ObjectCreated(); }
    virtual ~ComObject() { detail::ObjectReleased(); }
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID, void** object) override {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

private:
    ULONG references_ = 1;
};

}  // namespace sim
