#pragma once
// zaLSSClient: the script face of the level-set store and its service.
// Every method answers with a new registered result object ("ResultHR", and
// "ResultSTR" where there is a text) or, for lists, a SimSet of one object
// per item; scripts delete them. Network operations answer at once with an
// operation id and finish through http_GetResult.
#include <cstdint>
#include <map>
#include <string>

#include "addons/lssCore.h"
#include "console/simObject.h"

class SimSet;

class zaLSSClient : public SimObject
{
   DECLARE_CONOBJECT(zaLSSClient, SimObject);

   /// Operation kinds as scripts see them in "OperationType".
   enum OperationKind
   {
      OperationList = 1,
      OperationDownload = 2,
      OperationUpload = 3,
      OperationVote = 4,
   };

   void recordOperation(const std::string& operationId, int kind) { mOperations[operationId] = kind; }
   /// The recorded kind of an operation id, 0 when unknown.
   int operationKind(const std::string& operationId) const;

   /// A new registered object with "ResultHR" (and "ResultSTR" when the
   /// result has a text) and the result's fields.
   static SimObject* makeResult(const Lss::Result& result);
   /// A new registered set with "ResultHR" and the list's fields, holding one
   /// object per item.
   static SimSet* makeList(const Lss::ListResult& list);
   static void setFields(SimObject* object, const Lss::Fields& fields);

private:
   std::map<std::string, int> mOperations;
};
