#include "dot/database/db_script_collector.hpp"

#include "dot/database/init_db.hpp"
#include "qm_string_utils/string_utils.hpp"

namespace dot::database {
namespace {

// Version 0 to 1 of the job-search database: contacts, applications with their raw posting and status history,
// interviews and their interviewers. Names stand as existing databases hold them, slips included
// ("fk_job_applicatin_contact_referece"): keep them.
constexpr std::string_view kJobAppsSchemaV1 = R"sql(
CREATE TABLE IF NOT EXISTS contact (
	contact_id	TEXT NOT NULL UNIQUE,
	user_id	TEXT  NOT NULL,
	contact_name	TEXT NOT NULL,
	contact_company	TEXT,
	contact_title	TEXT,
	contact_email	TEXT,
	contact_phone	TEXT,
	insert_timestamp	TEXT NOT NULL DEFAULT (STRFTIME('%Y-%m-%d %H:%M:%f', 'NOW')),
	update_timestamp	TEXT,
	sync_timestamp	TEXT,
	PRIMARY KEY(contact_id)
);

CREATE TABLE IF NOT EXISTS job_application (
	job_id	TEXT NOT NULL UNIQUE,
	user_id	TEXT,
	company	TEXT NOT NULL,
	title	TEXT NOT NULL,
	application_date	TEXT,
	contact_id	TEXT,
	referrer_id	TEXT,
	job_link	TEXT NOT NULL,
	requested_salary	REAL,
	resume_link	TEXT,
	insert_timestamp	TEXT NOT NULL DEFAULT (STRFTIME('%Y-%m-%d %H:%M:%f', 'NOW')),
	update_timestamp	TEXT,
	sync_timestamp	TEXT,
	PRIMARY KEY(job_id),
	CONSTRAINT fk_job_application_contact_id FOREIGN KEY(contact_id) REFERENCES contact(contact_id),
	CONSTRAINT fk_job_applicatin_contact_referece FOREIGN KEY(referrer_id) REFERENCES contact(contact_id)
);

CREATE TABLE IF NOT EXISTS raw_job_application (
	job_id	TEXT NOT NULL UNIQUE,
	user_id	TEXT,
	raw_job	TEXT,
	PRIMARY KEY(job_id)
);

CREATE TABLE IF NOT EXISTS job_status (
	job_id	TEXT NOT NULL,
	status	TEXT NOT NULL,
	status_timestamp	TEXT NOT NULL DEFAULT (STRFTIME('%Y-%m-%d %H:%M:%f', 'NOW')),
	sync_timestamp	TEXT,
	CONSTRAINT fk_job_status_job_application_id FOREIGN KEY(job_id) REFERENCES job_application(job_id)
);

CREATE TABLE IF NOT EXISTS interview (
	interview_id	TEXT NOT NULL UNIQUE,
	user_id	TEXT  NOT NULL,
	job_id	TEXT NOT NULL,
	stage	TEXT NOT NULL,
	location	TEXT NOT NULL,
	rate	TEXT,
	interview_date	TEXT NOT NULL,
	insert_timestamp	TEXT NOT NULL DEFAULT (STRFTIME('%Y-%m-%d %H:%M:%f', 'NOW')),
	update_timestamp	TEXT,
	sync_timestamp	TEXT,
	PRIMARY KEY(interview_id),
	CONSTRAINT fk_interview_job_application_id FOREIGN KEY(job_id) REFERENCES job_application(job_id)
);

CREATE TABLE IF NOT EXISTS interviewer (
	interview_id	TEXT NOT NULL,
	interviewer_id	TEXT NOT NULL,
	insert_timestamp	TEXT NOT NULL DEFAULT (STRFTIME('%Y-%m-%d %H:%M:%f', 'NOW')),
	sync_timestamp	TEXT,
	delete_timestamp	TEXT,
	PRIMARY KEY(interview_id, interviewer_id),
	CONSTRAINT fk_interviewer_interview_id FOREIGN KEY(interview_id) REFERENCES interview(interview_id),
	CONSTRAINT fk_interviewer_contact_id FOREIGN KEY(interviewer_id) REFERENCES contact(contact_id)
);
)sql";

// Version 1 to 2 of the job-search database: a job's newest status is the first entry of the job in this index,
// found by one search instead of by ranking every status row of every job. Newest first, and rows of the same
// timestamp in the order stored (by rowid), so the first entry is the status the lists show.
constexpr std::string_view kJobAppsStatusIndexV2 = R"sql(
CREATE INDEX IF NOT EXISTS job_status_job_id_status_timestamp ON job_status (job_id, status_timestamp DESC);
)sql";

// Version 2 to 3 of the job-search database: each list's rows in the order it shows them (its first sort keys), so
// that the first screen of a search matching many rows is read by walking the index, without sorting them all.
constexpr std::string_view kJobAppsListOrderIndexesV3 = R"sql(
CREATE INDEX IF NOT EXISTS job_application_company_title ON job_application (company, title);
CREATE INDEX IF NOT EXISTS interview_interview_date ON interview (interview_date DESC);
CREATE INDEX IF NOT EXISTS contact_contact_name_contact_company ON contact (contact_name, contact_company);
)sql";

// Version 0 to 1 of the profile database: the user's contact information, web links and work experience.
constexpr std::string_view kUserSchemaV1 = R"sql(
CREATE TABLE IF NOT EXISTS contact_info (
	user_id	TEXT NOT NULL UNIQUE,
	first_name	TEXT NOT NULL,
	middle_name	TEXT,
	last_names	TEXT NOT NULL,
	street	TEXT,
	postal_code	TEXT NOT NULL,
	city	TEXT NOT NULL,
	state	TEXT NOT NULL,
	region	TEXT,
	country	TEXT,
	phone_type	TEXT NOT NULL,
	phone_number	TEXT NOT NULL,
	email	TEXT NOT NULL,
	insert_timestamp	TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
	update_timestamp	TEXT,
	sync_timestamp	TEXT,
	PRIMARY KEY(user_id)
);

CREATE TABLE IF NOT EXISTS links (
	user_id	TEXT NOT NULL,
	page_id	TEXT NOT NULL,
	page_url	TEXT NOT NULL,
	insert_timestamp	TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
	update_timestamp	TEXT,
	sync_timestamp	TEXT,
	delete_timestamp	TEXT,
	PRIMARY KEY(page_id,user_id)
);

CREATE TABLE IF NOT EXISTS job_history (
	job_id	TEXT NOT NULL UNIQUE,
	user_id	TEXT NOT NULL,
	job_title	TEXT NOT NULL,
	company	TEXT NOT NULL,
	city	TEXT NOT NULL,
	state	TEXT NOT NULL,
	ini_date	TEXT CHECK("ini_date" <= "end_date"),
	end_date	TEXT CHECK("end_date" >= "ini_date"),
	responsibilities	TEXT,
	insert_timestamp	TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
	update_timestamp	TEXT,
	sync_timestamp	TEXT,
	delete_timestamp	TEXT,
	PRIMARY KEY(job_id)
);
)sql";

}  // namespace

std::vector<std::string> user_db_scripts() {
    return {std::string(qm_string_utils::trim(kUserSchemaV1))};
}

std::vector<std::string> job_apps_db_scripts() {
    return {std::string(qm_string_utils::trim(kJobAppsSchemaV1)),
            std::string(qm_string_utils::trim(kJobAppsStatusIndexV2)),
            std::string(qm_string_utils::trim(kJobAppsListOrderIndexesV3))};
}

std::vector<qm_dbutils::DbScriptEntry> db_scripts_provider() {
    return {{std::string(kUserDbName), &user_db_scripts}, {std::string(kJobAppsDbName), &job_apps_db_scripts}};
}

}  // namespace dot::database
