#!/usr/bin/env python3
"""A Python host of the library, through ctypes.

Checks one program's section of an update-information file, prints what it
found and the check's log, and, when a newer release is out and a folder is
given, downloads it there:

    check.py [--keys KEYS] [--download FOLDER] PROGRAM SECTION VERSION URL

The exit status is the check's (0 no newer version, 100 a newer one, 1
failed, 2 a bad argument), or the download's when there was one (0 verified,
3 not matching, 5 not authenticated, 1 failed).

The library is found by its SONAME, libupdatechecker.so.0, as the dynamic
loader finds it (installed, or in LD_LIBRARY_PATH).
"""
import argparse
import ctypes
import sys

UC_OK = 0
UC_NEWER_VERSION = 100


class Config(ctypes.Structure):
    """uc_config, as updatechecker.h declares it."""
    _fields_ = [
        ("size", ctypes.c_size_t),
        ("program_name", ctypes.c_char_p),
        ("section", ctypes.c_char_p),
        ("version", ctypes.c_char_p),
        ("info_url", ctypes.c_char_p),
        ("public_keys", ctypes.c_char_p),
        ("signature_max_age_days", ctypes.c_uint),
        ("connect_timeout_ms", ctypes.c_uint),
        ("stall_timeout_ms", ctypes.c_uint),
        ("check_timeout_ms", ctypes.c_uint),
    ]


class Release(ctypes.Structure):
    """uc_release, as updatechecker.h declares it."""
    _fields_ = [
        ("size", ctypes.c_size_t),
        ("version", ctypes.c_char_p),
        ("date", ctypes.c_char_p),
        ("url", ctypes.c_char_p),
        ("notes", ctypes.c_char_p),
        ("sha256", ctypes.c_char_p),
        ("file_size", ctypes.c_ulonglong),
        ("signature_verified", ctypes.c_int),
        ("log", ctypes.c_char_p),
        ("failure", ctypes.c_char_p),
    ]


LOG_CALLBACK = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_char_p)


def load():
    """The library, each function with the types the header gives it."""
    library = ctypes.CDLL("libupdatechecker.so.0")
    updater = ctypes.c_void_p
    functions = {
        "uc_create": (ctypes.c_int, [ctypes.POINTER(Config), ctypes.POINTER(updater)]),
        "uc_destroy": (None, [updater]),
        "uc_check_sync": (ctypes.c_int, [updater, ctypes.POINTER(ctypes.POINTER(Release))]),
        "uc_release_free": (None, [ctypes.POINTER(Release)]),
        # The kept path is the library's to free: a c_char_p would copy it
        # and lose the pointer.
        "uc_download_sync": (ctypes.c_int, [updater, ctypes.POINTER(Release), ctypes.c_char_p,
                                            ctypes.POINTER(ctypes.c_void_p)]),
        "uc_string_free": (None, [ctypes.c_void_p]),
        "uc_status_text": (ctypes.c_char_p, [ctypes.c_int]),
        "uc_set_log_callback": (ctypes.c_int, [updater, LOG_CALLBACK, ctypes.c_void_p]),
    }
    for name, (result, arguments) in functions.items():
        function = getattr(library, name)
        function.restype = result
        function.argtypes = arguments
    return library


def text(value):
    return value.decode("utf-8") if value is not None else ""


def main():
    parser = argparse.ArgumentParser(description="Checks for a newer release of a program.")
    parser.add_argument("--keys", help="the publisher's minisign public keys")
    parser.add_argument("--download", metavar="FOLDER", help="download a newer release here")
    for name in ("program", "section", "version", "url"):
        parser.add_argument(name)
    arguments = parser.parse_args()

    uc = load()
    status_text = lambda status: text(uc.uc_status_text(status))
    utf8 = lambda value: value.encode("utf-8") if value is not None else None
    config = Config(size=ctypes.sizeof(Config), program_name=utf8(arguments.program),
                    section=utf8(arguments.section), version=utf8(arguments.version),
                    info_url=utf8(arguments.url), public_keys=utf8(arguments.keys))
    updater = ctypes.c_void_p()
    status = uc.uc_create(ctypes.byref(config), ctypes.byref(updater))
    if status != UC_OK:
        print(f"check.py: {status_text(status)}", file=sys.stderr)
        return status
    try:
        found = ctypes.POINTER(Release)()
        status = uc.uc_check_sync(updater, ctypes.byref(found))
        print(f"check: {status} ({status_text(status)})")
        if not found:
            return status
        try:
            release = found.contents
            print(f"version: {text(release.version)}")
            print(f"date: {text(release.date)}")
            print(f"url: {text(release.url)}")
            print(f"sha256: {text(release.sha256)}")
            print(f"size: {release.file_size}")
            print(f"signature verified: {'yes' if release.signature_verified else 'no'}")
            print(f"failure: {text(release.failure)}")
            print(f"log:\n{text(release.log)}", end="")
            if status == UC_NEWER_VERSION and arguments.download:
                status = download(uc, updater, found, arguments.download)
        finally:
            uc.uc_release_free(found)
        return status
    finally:
        uc.uc_destroy(updater)


def download(uc, updater, release, folder):
    # The callback object must outlive the calls that may call it: here, until
    # the updater is destroyed, which main does after this returns.
    global _print_line
    _print_line = LOG_CALLBACK(lambda _, line: print(f"  {text(line)}"))
    uc.uc_set_log_callback(updater, _print_line, None)
    print("download log:")
    kept = ctypes.c_void_p()
    status = uc.uc_download_sync(updater, release, folder.encode("utf-8"), ctypes.byref(kept))
    print(f"download: {status} ({text(uc.uc_status_text(status))})")
    if kept:
        # UC_NOT_AUTHENTICATED: the file is kept, and must not be run.
        print(f"kept: {text(ctypes.string_at(kept))}")
        uc.uc_string_free(kept)
    return status


if __name__ == "__main__":
    sys.exit(main())
