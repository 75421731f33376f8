/*
 * Turns a Direct3D result code into an exception with a readable message. The throwing function
 * takes its text from a lookup in a constant table, and a code without a row gets a general
 * sentence, so a throw carries some text even for an unknown code.
 */
#include "Engine/runtime/graphics/DeviceError.h"

#include "Engine/foundation/Exception.h"
#include "Platform/graphics/D3DX8.h"

namespace {

// The texts are string literals, so a returned pointer stays valid for the whole run and nobody
// frees it.
struct DeviceErrorText {
    HRESULT code;
    const char* message;
};

// The search stops at the first match, so a second row for the same code would never be reached.
const DeviceErrorText kDeviceErrors[] = {
    {D3DERR_WRONGTEXTUREFORMAT, "The pixel format of the texture surface is not valid."},
    {E_OUTOFMEMORY, "Direct3D could not allocate sufficient memory to complete the call."},
    {E_INVALIDARG, "One or more arguments are invalid."},
    {D3DERR_OUTOFVIDEOMEMORY, "Direct3D does not have enough display memory to perform the operation."},
    {D3DERR_DRIVERINTERNALERROR, "Internal driver error."},
    {D3DERR_NOTFOUND, "The requested item was not found."},
    {D3DERR_MOREDATA, "More data is available than the specified buffer size can hold."},
    {D3DERR_DEVICELOST, "The device is lost but cannot be reset at this time. Therefore, rendering is not possible."},
    {D3DERR_DEVICENOTRESET, "The device has been lost but can be reset at this time."},
    {D3DERR_NOTAVAILABLE, "This device does not support the queried technique."},
    {D3DERR_INVALIDDEVICE, "The requested device type is not valid."},
    {D3DERR_INVALIDCALL, "The method call is invalid. For example, a method's parameter might not be valid."},
    {D3DERR_DRIVERINVALIDCALL, "The driver reports that the current method call is invalid."},
    {D3DXERR_CANNOTMODIFYINDEXBUFFER, "The index buffer cannot be modified."},
    {D3DXERR_INVALIDMESH, "The mesh is invalid."},
    {D3DXERR_CANNOTATTRSORT, "Attribute sort is not supported as an optimization technique."},
    {D3DXERR_SKINNINGNOTSUPPORTED, "Skinning is not supported."},
    {D3DXERR_TOOMANYINFLUENCES, "Too many influences specified."},
    {D3DXERR_INVALIDDATA, "The data is invalid."},
    {D3DXERR_LOADEDMESHHASNODATA, "The mesh has no data."},
};

} // namespace

const char* DeviceErrorMessage(HRESULT code)
{
    // Codes are compared whole, not by severity, so a success code such as D3D_OK has no row and
    // ends in the fallback too.
    for (const DeviceErrorText& entry : kDeviceErrors) {
        if (entry.code == code)
            return entry.message;
    }
    return "Unspecified error.";
}

void ThrowDeviceError(HRESULT code)
{
    // Throws for whatever code comes in, so the caller must have tested for failure first.
    throw Exception(DeviceErrorMessage(code));
}
