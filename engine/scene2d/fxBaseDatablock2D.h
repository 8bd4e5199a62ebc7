#pragma once
// The base of every 2D datablock: a validity flag set through a virtual
// validation chain (each class checks its own fields after its parent's),
// membership in one global set of 2D datablocks, and the one helper every
// scene class uses to take its "config" datablock.
#include <cstdint>
#include <string>

#include "console/simDataBlock.h"
#include "console/simObjectPtr.h"

class SimSet;

class fxBaseDatablock2D : public SimDataBlock
{
   DECLARE_CONOBJECT(fxBaseDatablock2D, SimDataBlock);

   bool onAdd() override;
   void onRemove() override;
   void onFieldModified(InternedString fieldName) override;

   bool getIsValid() const { return mValid; }
   /// Re-runs the validation chain and stores the result.
   void revalidate() { mValid = validate(); }

   /// The global set of 2D datablocks, or none while it is empty.
   static SimSet* getDatablockSet();

protected:
   /// True when the fields hold usable values. Overrides call the parent's
   /// first and add their own checks.
   virtual bool validate() { return true; }

private:
   bool mValid = false;
};

namespace Scene2D
{
/// An object as messages name it: its name, else its id ("0" for none).
std::string objectText(const SimObject* object);

/// Reports "<ownerClass>::onAdd() - <ownerClass> Datablock is invalid! (%s)".
void reportInvalidConfig(const char* ownerClass, SimObject* config);

/// The "config" of an object as the datablock class T wants it: T or a
/// class derived from it, with its valid flag set. None without a config;
/// none and the invalid-datablock message for anything else.
template <class T>
T* configAs(SimObject* config, const char* ownerClass)
{
   if (!config)
      return nullptr;
   T* block = dynamic_cast<T*>(config);
   if (!block || !block->getIsValid())
   {
      reportInvalidConfig(ownerClass, config);
      return nullptr;
   }
   return block;
}
} // namespace Scene2D
