// libpq is loaded when the first server connection is made, not when the program starts: it
// brings some twenty libraries of its own (Kerberos, LDAP, TLS), which every run of the
// tool would otherwise load and relocate for nothing (about 5 ms a start).
//
// The functions the connection wrapper calls are defined here under libpq's own names and
// forward to the library's; without the library, a connection fails with LibpqProblem()
// and the rest answer as libpq does for a null connection or result.

#include <dlfcn.h>
#include <libpq-fe.h>

#include <string>

#include "plinth/server/Pq.h"

namespace plinth::server::pq {

namespace {

struct Library {
  void* handle = nullptr;
  std::string problem;

  Library() {
    for (const char* name : {"libpq.so.5", "libpq.so"}) {
      handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
      if (handle) return;
    }
    const char* why = ::dlerror();
    problem = std::string("the PostgreSQL client library (libpq.so.5) could not be loaded") +
              (why ? std::string(": ") + why : std::string());
  }
};

const Library& Loaded() {
  static const Library library;
  return library;
}

// The library's function `name` of type F, or nullptr without the library.
template <class F>
F Find(const char* name) {
  void* handle = Loaded().handle;
  return handle ? reinterpret_cast<F>(::dlsym(handle, name)) : nullptr;
}

}  // namespace

const std::string& LibpqProblem() { return Loaded().problem; }

}  // namespace plinth::server::pq

using plinth::server::pq::Find;

// Forwards a call to libpq's function of the same name; `otherwise` without the library.
#define PLINTH_PQ_CALL(name, otherwise, ...)                        \
  static const auto f = Find<decltype(&::name)>(#name);             \
  if (!f) return otherwise;                                         \
  return f(__VA_ARGS__)

extern "C" {

PGconn* PQconnectdbParams(const char* const* keywords, const char* const* values, int expandDBName) {
  PLINTH_PQ_CALL(PQconnectdbParams, nullptr, keywords, values, expandDBName);
}
PGconn* PQconnectdb(const char* conninfo) { PLINTH_PQ_CALL(PQconnectdb, nullptr, conninfo); }
void PQfinish(PGconn* conn) {
  static const auto f = Find<decltype(&::PQfinish)>("PQfinish");
  if (f) f(conn);
}
ConnStatusType PQstatus(const PGconn* conn) { PLINTH_PQ_CALL(PQstatus, CONNECTION_BAD, conn); }
char* PQerrorMessage(const PGconn* conn) {
  static char none[] = "the PostgreSQL client library is not loaded";
  PLINTH_PQ_CALL(PQerrorMessage, none, conn);
}
int PQsocket(const PGconn* conn) { PLINTH_PQ_CALL(PQsocket, -1, conn); }
int PQbackendPID(const PGconn* conn) { PLINTH_PQ_CALL(PQbackendPID, 0, conn); }
int PQconsumeInput(PGconn* conn) { PLINTH_PQ_CALL(PQconsumeInput, 0, conn); }
int PQisBusy(PGconn* conn) { PLINTH_PQ_CALL(PQisBusy, 0, conn); }
int PQflush(PGconn* conn) { PLINTH_PQ_CALL(PQflush, -1, conn); }
PGnotify* PQnotifies(PGconn* conn) { PLINTH_PQ_CALL(PQnotifies, nullptr, conn); }
void PQfreemem(void* ptr) {
  static const auto f = Find<decltype(&::PQfreemem)>("PQfreemem");
  if (f) f(ptr);
}
char* PQescapeIdentifier(PGconn* conn, const char* str, size_t len) {
  PLINTH_PQ_CALL(PQescapeIdentifier, nullptr, conn, str, len);
}

PGresult* PQexec(PGconn* conn, const char* query) { PLINTH_PQ_CALL(PQexec, nullptr, conn, query); }
PGresult* PQexecParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                       const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                       int resultFormat) {
  PLINTH_PQ_CALL(PQexecParams, nullptr, conn, command, nParams, paramTypes, paramValues, paramLengths,
                 paramFormats, resultFormat);
}
int PQsendQueryParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                      const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                      int resultFormat) {
  PLINTH_PQ_CALL(PQsendQueryParams, 0, conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats,
                 resultFormat);
}
int PQsendPrepare(PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes) {
  PLINTH_PQ_CALL(PQsendPrepare, 0, conn, stmtName, query, nParams, paramTypes);
}
int PQsendQueryPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                        const int* paramLengths, const int* paramFormats, int resultFormat) {
  PLINTH_PQ_CALL(PQsendQueryPrepared, 0, conn, stmtName, nParams, paramValues, paramLengths, paramFormats,
                 resultFormat);
}
PGresult* PQgetResult(PGconn* conn) { PLINTH_PQ_CALL(PQgetResult, nullptr, conn); }
int PQenterPipelineMode(PGconn* conn) { PLINTH_PQ_CALL(PQenterPipelineMode, 0, conn); }
int PQexitPipelineMode(PGconn* conn) { PLINTH_PQ_CALL(PQexitPipelineMode, 0, conn); }
int PQpipelineSync(PGconn* conn) { PLINTH_PQ_CALL(PQpipelineSync, 0, conn); }
int PQputCopyData(PGconn* conn, const char* buffer, int nbytes) {
  PLINTH_PQ_CALL(PQputCopyData, -1, conn, buffer, nbytes);
}
int PQputCopyEnd(PGconn* conn, const char* errormsg) { PLINTH_PQ_CALL(PQputCopyEnd, -1, conn, errormsg); }

ExecStatusType PQresultStatus(const PGresult* res) { PLINTH_PQ_CALL(PQresultStatus, PGRES_FATAL_ERROR, res); }
char* PQresultErrorMessage(const PGresult* res) {
  static char none[] = "";
  PLINTH_PQ_CALL(PQresultErrorMessage, none, res);
}
char* PQresultErrorField(const PGresult* res, int fieldcode) {
  PLINTH_PQ_CALL(PQresultErrorField, nullptr, res, fieldcode);
}
char* PQcmdStatus(PGresult* res) {
  static char none[] = "";
  PLINTH_PQ_CALL(PQcmdStatus, none, res);
}
int PQntuples(const PGresult* res) { PLINTH_PQ_CALL(PQntuples, 0, res); }
int PQnfields(const PGresult* res) { PLINTH_PQ_CALL(PQnfields, 0, res); }
char* PQgetvalue(const PGresult* res, int tup_num, int field_num) {
  static char none[] = "";
  PLINTH_PQ_CALL(PQgetvalue, none, res, tup_num, field_num);
}
int PQgetlength(const PGresult* res, int tup_num, int field_num) {
  PLINTH_PQ_CALL(PQgetlength, 0, res, tup_num, field_num);
}
int PQgetisnull(const PGresult* res, int tup_num, int field_num) {
  PLINTH_PQ_CALL(PQgetisnull, 1, res, tup_num, field_num);
}
void PQclear(PGresult* res) {
  static const auto f = Find<decltype(&::PQclear)>("PQclear");
  if (f) f(res);
}

}  // extern "C"
