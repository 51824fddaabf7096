-- The account the tablets connect with: on the restaurant's database only, it reads and writes
-- rows and creates the tables the tablets keep for themselves (a year's receipts, request keys,
-- table guards, receipt numbers). Nothing on any other database, no DROP or ALTER, no GRANT and
-- no user administration. The schema (db/schema.sql) is loaded by the server's administrator.
--
-- ${ACCOUNT}, ${HOST}, ${PASSWORD} and ${DATABASE} stand for the quoted account name, the
-- tablets' hosts ('192.168.1.%' for a restaurant's network), the password and the database
-- name in backquotes; scripts/db-server fills them in for its private servers.
CREATE USER IF NOT EXISTS ${ACCOUNT}@${HOST} IDENTIFIED BY ${PASSWORD};
ALTER USER ${ACCOUNT}@${HOST} IDENTIFIED BY ${PASSWORD};
GRANT SELECT, INSERT, UPDATE, DELETE, CREATE ON ${DATABASE}.* TO ${ACCOUNT}@${HOST};
