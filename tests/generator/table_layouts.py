"""Other layouts of the tables whose deleted rows the reader carves, as other
device releases write them: the same table and column names, the columns in
another order, or more columns (those a later release added, named as that
release names them) standing between and after the known ones. The key
columns stay first, as every release keeps them: the row id (ROWID, UID, id)
and, in Core Data tables, Z_PK, Z_ENT and Z_OPT. Rows are written by column
name, so they hold the same values in every layout."""

import random
import re

from schema_forms import is_constraint, split_definitions

# Columns of later releases, per table (public descriptions of the device's
# databases). Integer columns the stores give a default carry it, so that
# the records hold their values and not only NULL.
EXTRA_COLUMNS = {
    "message": ["is_audio_message INTEGER DEFAULT 0", "is_played INTEGER DEFAULT 0", "date_played INTEGER",
                "item_type INTEGER DEFAULT 0", "other_handle INTEGER DEFAULT 0", "group_title TEXT",
                "group_action_type INTEGER DEFAULT 0", "share_status INTEGER DEFAULT 0",
                "share_direction INTEGER DEFAULT 0", "is_expirable INTEGER DEFAULT 0",
                "expire_state INTEGER DEFAULT 0", "message_action_type INTEGER DEFAULT 0",
                "message_source INTEGER DEFAULT 0", "associated_message_guid TEXT DEFAULT NULL",
                "balloon_bundle_id TEXT DEFAULT NULL", "payload_data BLOB",
                "associated_message_type INTEGER DEFAULT 0", "expressive_send_style_id TEXT DEFAULT NULL",
                "ck_sync_state INTEGER DEFAULT 0", "ck_record_id TEXT DEFAULT NULL",
                "destination_caller_id TEXT DEFAULT NULL"],
    "ABPerson": ["PreferredLikenessSource TEXT", "PreferredPersonaIdentifier TEXT", "PreferredChannel TEXT",
                 "DowntimeWhitelist TEXT", "ImageType TEXT", "ImageHash BLOB", "MemojiMetadata BLOB"],
    "ABMultiValue": ["identifier_sort INTEGER", "label_sort TEXT"],
    "call": ["service_provider TEXT", "call_category INTEGER DEFAULT 0", "disconnected_cause INTEGER"],
    "ZCALLRECORD": ["ZCALL_CATEGORY INTEGER", "ZFILTERED_OUT_REASON INTEGER", "ZJUNKCONFIDENCE INTEGER",
                    "ZVERIFICATION_STATUS INTEGER", "ZJUNKIDENTIFICATIONCATEGORY VARCHAR",
                    "ZLOCALPARTICIPANTUUID BLOB", "ZPARTICIPANTGROUPUUID BLOB", "ZREMOTEPARTICIPANTHANDLES BLOB"],
    "ZNOTE": ["ZEXTERNALCONTENTREF VARCHAR", "ZEXTERNALREPRESENTATION BLOB", "ZLASTVIEWEDDATE TIMESTAMP"],
    "ZNOTEBODY": ["ZNOTE INTEGER", "ZFORMAT INTEGER"],
    "ZICNOTEDATA": ["ZCRYPTOINITIALIZATIONVECTOR BLOB", "ZCRYPTOTAG BLOB"],
    "CalendarItem": ["invitation_changed_properties INTEGER DEFAULT 0", "default_alarm_removed INTEGER DEFAULT 0",
                     "phantom_master INTEGER DEFAULT 0", "participation_status_modified_date REAL",
                     "calendar_scale TEXT", "travel_advisory_behavior INTEGER DEFAULT 0",
                     "start_location_id INTEGER DEFAULT 0", "allows_proposed_time_changes INTEGER DEFAULT 1"],
    "bookmarks": ["archive_status INTEGER DEFAULT 0", "syncable BOOL DEFAULT 1", "web_filter_status INTEGER DEFAULT 0",
                  "modified_attributes UNSIGNED BIG INT NOT NULL DEFAULT 0", "icon BLOB",
                  "dav_generation INTEGER DEFAULT 0", "locally_added BOOL DEFAULT 0",
                  "last_selected_child INTEGER DEFAULT 0"],
    "ZWAMESSAGE": ["ZSPOTLIGHTSTATUS INTEGER", "ZSTARRED INTEGER", "ZSENTDATE TIMESTAMP", "ZPARENTMESSAGE INTEGER",
                   "ZMESSAGEINFO INTEGER", "ZLASTSESSION INTEGER", "ZBACKUPSTATUS INTEGER"],
}

CORE_DATA_KEYS = ("Z_PK", "Z_ENT", "Z_OPT")


def key_count(columns):
    """How many leading columns every layout keeps in place."""
    names = [c.split()[0] for c in columns]
    if names[:3] == list(CORE_DATA_KEYS):
        return 3
    return 1


class TableLayouts:
    """Runs a database's CREATE TABLE statements with the carved tables laid
    out another way: "reordered" shuffles the columns after the keys (the
    same order on every run), "extended" adds the later release's columns,
    spread between the known ones and after them."""

    def __init__(self, layout):
        assert layout in ("reordered", "extended")
        self.layout = layout

    def rewrite(self, name, definitions):
        columns = [d for d in definitions if not is_constraint(d)]
        constraints = definitions[len(columns):]
        keys = key_count(columns)
        head, rest = columns[:keys], columns[keys:]
        if self.layout == "reordered":
            random.Random(name).shuffle(rest)
        else:
            present = {c.split()[0].lower() for c in columns}
            extras = [e for e in EXTRA_COLUMNS[name] if e.split()[0].lower() not in present]
            # One extra column after every few known ones, the rest at the end.
            step = max(2, len(rest) // max(1, len(extras)))
            mixed = []
            for i, column in enumerate(rest):
                mixed.append(column)
                if i % step == step - 1 and extras:
                    mixed.append(extras.pop(0))
            rest = mixed + extras
        return head + rest + constraints

    def run(self, conn, statement):
        match = re.match(r"CREATE TABLE (\w+) ?\((.*)\)\s*$", statement, re.S)
        if not match or match.group(1) not in EXTRA_COLUMNS:
            return conn.execute(statement)
        name = match.group(1)
        definitions = self.rewrite(name, split_definitions(match.group(2)))
        return conn.execute("CREATE TABLE %s (%s)" % (name, ", ".join(definitions)))
