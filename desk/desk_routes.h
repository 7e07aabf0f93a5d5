// Every request the desk is sent, answered: the guard first (desk/request_guard.h),
// then the page's files and the operations of the views, each its own route.
//
//   GET  /                 the page            GET  /api/files        the folder's files
//   GET  /api/open?name=   a personality form  POST /api/new          {name}
//   POST /api/check        {file, changes}     POST /api/save         {file, changes, save_as, overwrite, version}
//   POST /api/duplicate    {file, save_as}     POST /api/upload       {name, content_base64, overwrite}
//   GET  /api/download?name=                   POST /api/report       {file, changes}
//   GET  /api/runs?tool=&outcome=&day=&before= 200 rows, newest first
//   GET  /api/runs.csv?... every row as CSV
//   GET  /api/ports        the port picker     POST /api/port         {path}
//   GET  /api/status       whether it is up    POST /api/quit         ends the desk
//   GET  /api/digital-codes the radio's digital squelch codes
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "desk/desk.h"
#include "desk/http_message.h"

HttpResponse answer_request(Desk& desk, const HttpRequest& request);

// The answer of a request whose work may be long (the run log's page and its
// CSV), made on the server's worker thread from copies of what it needs, so
// that other requests are answered meanwhile: either whole, or a head and
// then part after part (chunked), so that no answer is held whole in memory.
struct WorkerAnswer {
    std::function<HttpResponse()> whole;  // set: the answer
    HttpResponse head;                    // else: the head, sent at once
    std::function<std::string()> next_part;  // the next part; empty: the end
};
// The request's worker answer once the guard let it pass; nothing when it is
// none (answer_request answers it, a refusal too).
std::optional<WorkerAnswer> worker_answer(const Desk& desk, const HttpRequest& request);
