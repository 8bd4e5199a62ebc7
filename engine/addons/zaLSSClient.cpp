#include "addons/zaLSSClient.h"

#include "console/consoleBinding.h"
#include "console/simGroup.h"
#include "console/simSet.h"
#include "core/strConvert.h"
#include "core/strUtil.h"

IMPLEMENT_CONOBJECT(zaLSSClient);

int zaLSSClient::operationKind(const std::string& operationId) const
{
   auto it = mOperations.find(operationId);
   return it == mOperations.end() ? 0 : it->second;
}

void zaLSSClient::setFields(SimObject* object, const Lss::Fields& fields)
{
   for (const auto& [name, value] : fields)
      if (!name.empty())
         object->setFieldText(intern(name), nullptr, value.c_str());
}

namespace
{
/// Registers a result object in the root group, as a script's own "new"
/// would: scripts delete results, and what they keep goes at shutdown.
template <class T>
T* registerResult(T* object)
{
   if (!object->registerSelf())
   {
      delete object;
      return nullptr;
   }
   if (SimGroup* root = Sim::getRootGroup())
      root->addMember(object);
   return object;
}
} // namespace

SimObject* zaLSSClient::makeResult(const Lss::Result& result)
{
   SimObject* object = registerResult(new SimObject);
   if (!object)
      return nullptr;
   // The client's own fields last: values read from files and the service
   // never stand in for them.
   setFields(object, result.fields);
   object->setFieldText(intern("ResultHR"), nullptr, std::to_string(result.hr).c_str());
   if (result.hasText)
      object->setFieldText(intern("ResultSTR"), nullptr, result.text.c_str());
   return object;
}

SimSet* zaLSSClient::makeList(const Lss::ListResult& list)
{
   SimSet* set = registerResult(new SimSet);
   if (!set)
      return nullptr;
   set->setKeepsOrder(true);
   setFields(set, list.fields);
   set->setFieldText(intern("ResultHR"), nullptr, std::to_string(list.hr).c_str());
   for (const Lss::Fields& item : list.items)
   {
      SimObject* object = registerResult(new SimObject);
      if (!object)
         continue;
      setFields(object, item);
      set->addMember(object);
   }
   return set;
}

// ---- script face ---------------------------------------------------------------------

namespace
{
int32_t resultId(const Lss::Result& result)
{
   SimObject* object = zaLSSClient::makeResult(result);
   return object ? static_cast<int32_t>(object->getId()) : 0;
}

int32_t listId(const Lss::ListResult& list)
{
   SimSet* set = zaLSSClient::makeList(list);
   return set ? static_cast<int32_t>(set->getId()) : 0;
}

CLSSCore& core()
{
   return CLSSCore::get();
}
} // namespace

// (game name, game version, archive key, store folder, service host, flag)
EngineMethod(zaLSSClient, Initialize, void, 6, 6)
{
   core().initialize(args.text(0), args.text(1), args.text(2), args.text(3), args.text(4), args.getBool(5));
}

EngineMethod(zaLSSClient, Uninitialize, void, 0, 0)
{
   core().uninitialize();
}

// (folders) "name=folder;name=folder"
EngineMethod(zaLSSClient, SetFolders, void, 1, 1)
{
   core().setFolders(args.text(0));
}

EngineMethod(zaLSSClient, SetDateTimeFormat, void, 1, 1)
{
   core().setDateTimeFormat(args.text(0));
}

// An object with "DateTimeFormat".
EngineMethod(zaLSSClient, GetDateTimeFormat, int32_t, 0, 0)
{
   Lss::Result result;
   result.fields.emplace_back("DateTimeFormat", core().getDateTimeFormat());
   return resultId(result);
}

// (parameter name, ascending) orders GetLevelSetList.
EngineMethod(zaLSSClient, SetSortParams, void, 2, 2)
{
   core().setSortParams(args.text(0), args.getBool(1));
}

// An object with "SortByParamName" and "OrderAscending" ("true"/"false").
EngineMethod(zaLSSClient, GetSortParams, int32_t, 0, 0)
{
   Lss::Result result;
   result.fields.emplace_back("SortByParamName", core().getSortParam());
   result.fields.emplace_back("OrderAscending", core().getSortAscending() ? "true" : "false");
   return resultId(result);
}

// ([folder name]) -> ResultSTR = the new level set's id.
EngineMethod(zaLSSClient, CreateLevelSet, int32_t, 0, 1)
{
   return resultId(core().createLevelSet(args.text(0)));
}

// (level-set id) -> ResultSTR = the new level's id.
EngineMethod(zaLSSClient, CreateLevel, int32_t, 1, 1)
{
   return resultId(core().createLevel(args.text(0)));
}

EngineMethod(zaLSSClient, DeleteLevel, int32_t, 2, 2)
{
   return resultId(core().deleteLevel(args.text(0), args.text(1)));
}

EngineMethod(zaLSSClient, DeleteLevelSet, int32_t, 1, 1)
{
   return resultId(core().deleteLevelSet(args.text(0)));
}

// (id, name, value) -> the level set's parameters as fields.
EngineMethod(zaLSSClient, SetLevelSetParam, int32_t, 3, 3)
{
   return resultId(core().setLevelSetParam(args.text(0), args.text(1), args.text(2)));
}

EngineMethod(zaLSSClient, GetLevelSetParam, int32_t, 2, 2)
{
   return resultId(core().getLevelSetParam(args.text(0), args.text(1)));
}

// (id, level id, name, value) -> the level set's parameters as fields.
EngineMethod(zaLSSClient, SetLevelParam, int32_t, 4, 4)
{
   return resultId(core().setLevelParam(args.text(0), args.text(1), args.text(2), args.text(3)));
}

EngineMethod(zaLSSClient, GetLevelParam, int32_t, 3, 3)
{
   return resultId(core().getLevelParam(args.text(0), args.text(1), args.text(2)));
}

// (id, entry name, data)
EngineMethod(zaLSSClient, SetLevelData, int32_t, 3, 3)
{
   return resultId(core().setLevelData(args.text(0), args.text(1), args.text(2)));
}

EngineMethod(zaLSSClient, GetLevelData, int32_t, 2, 2)
{
   return resultId(core().getLevelData(args.text(0), args.text(1)));
}

// (id) -> a set of one object per level.
EngineMethod(zaLSSClient, GetLevelList, int32_t, 1, 1)
{
   return listId(core().getLevelList(args.text(0)));
}

// A set of one object per readable level set, in the sort order; the
// arguments are accepted and not used.
EngineMethod(zaLSSClient, GetLevelSetList, int32_t, 0, 2)
{
   return listId(core().getLevelSetList());
}

// ---- service operations --------------------------------------------------------------------

namespace
{
int32_t operationResult(zaLSSClient* client, const Lss::Result& result, int kind)
{
   if (result.hr == Lss::kOk && result.hasText)
      client->recordOperation(result.text, kind);
   return resultId(result);
}
} // namespace

// (folder, file name, [size limit, [level]]): the worker's log file.
EngineMethod(zaLSSClient, SetLogInfo, void, 2, 4)
{
   core().setLogInfo(args.text(0), args.text(1), static_cast<int64_t>(args.getDouble(2)), args.getInt(3));
}

// (current page, items per page, order option) -> ResultSTR = operation id.
EngineMethod(zaLSSClient, http_GetLevelSetList, int32_t, 3, 3)
{
   return operationResult(object, core().httpGetLevelSetList(args.text(0), args.text(1), args.text(2)),
                          zaLSSClient::OperationList);
}

// (service id, [folder name])
EngineMethod(zaLSSClient, http_Download, int32_t, 1, 2)
{
   return operationResult(object, core().httpDownload(args.text(0), args.text(1)), zaLSSClient::OperationDownload);
}

// (level-set id, author name, author e-mail, preview, notify "true"/"yes")
EngineMethod(zaLSSClient, http_UploadLevel, int32_t, 5, 5)
{
   std::string_view notify = args.text(4);
   bool notifyFlag = StrUtil::equalsNoCase(notify, "true") || StrUtil::equalsNoCase(notify, "yes");
   return operationResult(object, core().httpUpload(args.text(0), args.text(1), args.text(2), args.text(3), notifyFlag),
                          zaLSSClient::OperationUpload);
}

// (service id, rating)
EngineMethod(zaLSSClient, http_Vote, int32_t, 2, 2)
{
   return operationResult(object, core().httpVote(args.text(0), args.text(1)), zaLSSClient::OperationVote);
}

// 0 when nothing finished; else an object (a set for a list) with
// "ResultHR", "OperationType", "OperationID" and the result.
EngineMethod(zaLSSClient, http_GetResult, int32_t, 0, 0)
{
   Lss::HttpResult finished = core().httpGetResult();
   if (!finished.available)
      return 0;
   int kind = object->operationKind(finished.operationId);
   if (!kind)
      kind = finished.operationKind;
   Lss::Fields operation = {{"OperationType", std::to_string(kind)}, {"OperationID", finished.operationId}};
   if (finished.isList)
   {
      finished.list.fields.insert(finished.list.fields.end(), operation.begin(), operation.end());
      return listId(finished.list);
   }
   if (!finished.operationId.empty())
      finished.result.fields.insert(finished.result.fields.end(), operation.begin(), operation.end());
   return resultId(finished.result);
}
