#pragma once

namespace kit {

class KeyedArchiver;
class KeyedUnarchiver;

// An object that writes its fields into a keyed archive and reads them back. Decoding fills an
// object made by its plain constructor (see KeyedUnarchiver::unarchiveObjectWithData).
class Coding {
public:
    virtual ~Coding() = default;
    virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
    virtual void initWithCoder(KeyedUnarchiver& coder) = 0;

protected:
    Coding() = default;
    Coding(const Coding&) = default;
    Coding& operator=(const Coding&) = default;
};

}  // namespace kit
