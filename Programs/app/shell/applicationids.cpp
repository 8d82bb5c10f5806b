/*
 * Fetches the hand-over message's number from sgutil, whose header applicationids.h thus needn't
 * include.
 */
#include "app/shell/applicationids.h"

#include "sgutil/messages/handovermessage.h"

uint32_t GetIpcDdeExecuteMessage() { return sgutil::InitIpcDdeExecuteMessage(); }
