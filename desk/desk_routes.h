// Every request the desk is sent, answered: the guard first (desk/request_guard.h),
// then the page's files and the operations of the views, each its own route.
//
//   GET  /                 the page            GET  /api/files        the folder's files
//   GET  /api/open?name=   a personality form  POST /api/new          {name}
//   POST /api/check        {file, changes}     POST /api/save         {file, changes, save_as, overwrite}
//   POST /api/duplicate    {file, save_as}     POST /api/upload       {name, content_base64, overwrite}
//   GET  /api/download?name=                   POST /api/report       {file, changes}
//   GET  /api/runs?tool=&outcome=&day=         GET  /api/runs.csv?... the same as CSV
//   GET  /api/ports        the port picker     POST /api/port         {path}
//   GET  /api/status       whether it is up    POST /api/quit         ends the desk
//   GET  /api/digital-codes the radio's digital squelch codes
#pragma once

#include "desk/desk.h"
#include "desk/http_message.h"

HttpResponse answer_request(Desk& desk, const HttpRequest& request);
