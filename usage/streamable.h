#pragma once
// The base of every object of the report data file: it writes itself to a
// filer and reads itself back.

#include "vcl/filer.h"
#include "vcl/object.h"

#include <memory>

namespace kls {

class TStreamable : public vcl::TObject {
public:
    TStreamable() = default;

    // Construction, then ReadData. A read error destroys the half-built
    // object and passes on.
    template <class T> static std::unique_ptr<T> CreateFromReader(vcl::TReader& Reader) {
        auto object = std::make_unique<T>();
        object->ReadData(Reader);
        return object;
    }

    virtual void ReadData(vcl::TReader& Reader) = 0;
    virtual void WriteData(vcl::TWriter& Writer) const = 0;
};

} // namespace kls
