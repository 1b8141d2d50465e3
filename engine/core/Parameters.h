#pragma once
// The creation record every creator receives: a plain value holder whose first field is the
// name the created object will carry. Records derive from zeIParameters alone.
#include <string>

namespace Zelta {

class zeIParameters {
public:
    virtual ~zeIParameters() = default;
    virtual const std::wstring& GetName() const = 0;
};

}  // namespace Zelta
