"""The iOS 10+ form of a generated backup: the same files, each at
<first two hex digits>/<name>, listed in Manifest.db (a Files table written by
the real SQLite engine, each row's file record a keyed archive), optionally
encrypted the iOS 10.2+ way (keybag, ManifestKey, a key per file) with Debian's
python3-cryptography."""

import hashlib
import os
import plistlib
import sqlite3
import struct

FILE_FLAG, FOLDER_FLAG = 1, 2
PROTECTION_CLASS = 4


def file_archive(entry, inode, encryption_key=None):
    """The keyed archive of one row, as a device writes it (MBFile)."""
    time = entry["time"]
    folder = entry.get("isDirectory", False)
    record = {"$class": None, "LastModified": time, "LastStatusChange": time, "Birth": time,
              "Size": 0 if folder else entry.get("size", 0), "Mode": 0o40755 if folder else 0o100644,
              "UserID": 501, "GroupID": 501, "InodeNumber": inode, "Flags": 0,
              "ProtectionClass": 0 if folder else PROTECTION_CLASS, "RelativePath": plistlib.UID(2)}
    objects = ["$null", record, entry["relativePath"]]
    if encryption_key is not None:
        record["EncryptionKey"] = plistlib.UID(len(objects))
        objects.append({"$class": plistlib.UID(len(objects) + 1), "NS.data": encryption_key})
        objects.append({"$classname": "NSMutableData", "$classes": ["NSMutableData", "NSData", "NSObject"]})
    record["$class"] = plistlib.UID(len(objects))
    objects.append({"$classname": "MBFile", "$classes": ["MBFile", "NSObject"]})
    return plistlib.dumps({"$version": 100000, "$archiver": "NSKeyedArchiver", "$top": {"root": plistlib.UID(1)},
                           "$objects": objects}, fmt=plistlib.FMT_BINARY)


def write_manifest_db(path, rows):
    """rows: (fileID, domain, relativePath, flags, archive) in row order."""
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute("PRAGMA page_size = 4096")
    db.execute("CREATE TABLE Files (fileID TEXT PRIMARY KEY, domain TEXT, relativePath TEXT, flags INTEGER, "
               "file BLOB)")
    db.execute("CREATE INDEX FilesDomainIdx ON Files(domain)")
    db.execute("CREATE INDEX FilesRelativePathIdx ON Files(relativePath)")
    db.execute("CREATE INDEX FilesFlagsIdx ON Files(flags)")
    db.execute("CREATE TABLE Properties (key TEXT PRIMARY KEY, value BLOB)")
    db.executemany("INSERT INTO Files VALUES (?, ?, ?, ?, ?)", rows)
    db.commit()
    db.close()


def backup_name(domain, path):
    return hashlib.sha1((domain + "-" + path).encode("utf-8")).hexdigest()


def manifest_rows(entries, file_key=None):
    """The Files rows of manifest entries; file_key(entry) gives a row's
    EncryptionKey (class and wrapped key) in an encrypted backup."""
    rows = []
    for inode, entry in enumerate(entries, start=1):
        name = backup_name(entry["domain"], entry["relativePath"])
        folder = entry.get("isDirectory", False)
        key = file_key(entry) if file_key and not folder else None
        rows.append((name, entry["domain"], entry["relativePath"], FOLDER_FLAG if folder else FILE_FLAG,
                     file_archive(entry, inode, key)))
    return rows


def place_file(source, folder, name):
    """Links (or copies) a stored file to folder/<two digits>/name."""
    sub = os.path.join(folder, name[:2])
    os.makedirs(sub, exist_ok=True)
    target = os.path.join(sub, name)
    try:
        os.link(source, target)
    except OSError:
        with open(source, "rb") as f, open(target, "wb") as g:
            g.write(f.read())
    return target


def write_plain_form(backup, target, entries, descriptions):
    """The plain iOS 10+ form of the backup in `backup` (flat names) in target.
    descriptions: (name, bytes) of Info.plist and Manifest.plist."""
    os.makedirs(target, exist_ok=True)
    stored = set()
    for entry in entries:
        name = entry.get("backupFile")
        if name and name not in stored:
            stored.add(name)
            place_file(os.path.join(backup, name), target, name)
    write_manifest_db(os.path.join(target, "Manifest.db"), manifest_rows(entries))
    for name, data in descriptions:
        with open(os.path.join(target, name), "wb") as f:
            f.write(data)


# The encrypted form's password (a wrong one is anything else); small
# iteration counts keep the tests fast, the layout is a device's.
PASSWORD = b"generated backup 2026"
KEYBAG_ROUNDS = {"DPIC": 1000, "ITER": 10}
MANIFEST_CLASS = 4


def keybag_item(tag, value):
    if isinstance(value, int):
        value = struct.pack(">I", value)
    return tag.encode("ascii") + struct.pack(">I", len(value)) + value


def encrypt_cbc(key, data):
    from cryptography.hazmat.primitives import padding
    from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
    padder = padding.PKCS7(128).padder()
    padded = padder.update(data) + padder.finalize()
    encryptor = Cipher(algorithms.AES(key), modes.CBC(bytes(16))).encryptor()
    return encryptor.update(padded) + encryptor.finalize()


def backup_keybag(rng, password):
    """The keybag and its class keys (class -> 32 bytes), wrapped with the key
    derived from the password: PBKDF2-HMAC-SHA256 (DPSL, DPIC), then
    PBKDF2-HMAC-SHA1 (SALT, ITER)."""
    from cryptography.hazmat.primitives.keywrap import aes_key_wrap
    dpsl, salt = rng.randbytes(20), rng.randbytes(20)
    first = hashlib.pbkdf2_hmac("sha256", password, dpsl, KEYBAG_ROUNDS["DPIC"], 32)
    password_key = hashlib.pbkdf2_hmac("sha1", first, salt, KEYBAG_ROUNDS["ITER"], 32)
    keybag = (keybag_item("VERS", 4) + keybag_item("TYPE", 1) + keybag_item("UUID", rng.randbytes(16)) +
              keybag_item("HMCK", rng.randbytes(40)) + keybag_item("WRAP", 0) + keybag_item("SALT", salt) +
              keybag_item("ITER", KEYBAG_ROUNDS["ITER"]) + keybag_item("DPWT", 1) +
              keybag_item("DPIC", KEYBAG_ROUNDS["DPIC"]) + keybag_item("DPSL", dpsl))
    class_keys = {}
    for protection_class in range(1, 12):
        key = rng.randbytes(32)
        class_keys[protection_class] = key
        keybag += (keybag_item("UUID", rng.randbytes(16)) + keybag_item("CLAS", protection_class) +
                   keybag_item("WRAP", 2) + keybag_item("KTYP", 0) +
                   keybag_item("WPKY", aes_key_wrap(password_key, key)))
    return keybag, class_keys


def write_encrypted_form(backup, target, entries, info_plist, manifest_plist_values, rng, damaged_key_for=None):
    """The iOS 10.2+ encrypted form: every stored file encrypted with a key of
    its own (wrapped with the class key into its row's EncryptionKey), the
    database encrypted with the ManifestKey of Manifest.plist. Returns the
    SHA-1 of each file's plaintext by name, for the decryption tests.
    damaged_key_for: the name of a file whose wrapped key is damaged (it will
    not unwrap)."""
    from cryptography.hazmat.primitives.keywrap import aes_key_wrap
    os.makedirs(target, exist_ok=True)
    keybag, class_keys = backup_keybag(rng, PASSWORD)
    file_keys = {}

    def file_key(entry):
        name = backup_name(entry["domain"], entry["relativePath"])
        key = file_keys.setdefault(name, rng.randbytes(32))
        wrapped = aes_key_wrap(class_keys[PROTECTION_CLASS], key)
        if name == damaged_key_for:
            wrapped = bytes(b ^ 0x5A for b in wrapped)
        return struct.pack("<I", PROTECTION_CLASS) + wrapped

    rows = manifest_rows(entries, file_key)
    digests = {}
    for entry in entries:
        name = entry.get("backupFile")
        if not name or name in digests or entry.get("sparse"):
            continue
        with open(os.path.join(backup, name), "rb") as f:
            data = f.read()
        digests[name] = hashlib.sha1(data).hexdigest()
        sub = os.path.join(target, name[:2])
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, name), "wb") as f:
            f.write(encrypt_cbc(file_keys[name], data))
    plain_db = os.path.join(target, "Manifest.plain.db")
    write_manifest_db(plain_db, rows)
    with open(plain_db, "rb") as f:
        database = f.read()
    os.remove(plain_db)
    manifest_key = rng.randbytes(32)
    with open(os.path.join(target, "Manifest.db"), "wb") as f:
        f.write(encrypt_cbc(manifest_key, database))
    values = dict(manifest_plist_values)
    values.update({"IsEncrypted": True, "BackupKeyBag": keybag, "Version": "10.0",
                   "ManifestKey": struct.pack("<I", MANIFEST_CLASS) +
                   aes_key_wrap(class_keys[MANIFEST_CLASS], manifest_key)})
    with open(os.path.join(target, "Manifest.plist"), "wb") as f:
        f.write(plistlib.dumps(values, fmt=plistlib.FMT_BINARY, sort_keys=True))
    with open(os.path.join(target, "Info.plist"), "wb") as f:
        f.write(info_plist)
    return digests
