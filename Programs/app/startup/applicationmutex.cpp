/*
 * Opens the named mutex and defines the destructor where unique_ptr sees the complete Mutex.
 */
#include "app/startup/applicationmutex.h"

#include "platform/processes/sync.h"

CApplicationInstanceMutex::CApplicationInstanceMutex(std::u16string_view name)
    : m_mutex(platform::Mutex::OpenNamed(name, m_error)) {}

CApplicationInstanceMutex::~CApplicationInstanceMutex() = default;
