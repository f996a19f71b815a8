# Sources that compile alone in a unity build (QOR_UNITY_BUILD): each defines, in a namespace
# of its own file, a name that another source of its target defines too, or takes a meaning
# from a name another source declares. Paths from the repository root. None now: a helper two
# sources share is written once in their support header, one a source keeps is named for it.
set(QOR_COMPILED_ALONE
)
